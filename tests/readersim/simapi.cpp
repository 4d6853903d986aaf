#include "simapi.h"

#include <QLibrary>
#include <QMap>

#include <functional>

namespace {

SimApi bind() {
    QLibrary library(QStringLiteral(TORMELIN_BIN_DIR "/libVelconAPI.so"));
    if (!library.load())
        qFatal("cannot load the simulator: %s", qPrintable(library.errorString()));
    SimApi a;
#define VELCONSIM_RESOLVE(name)                                                                    \
    a.name = reinterpret_cast<decltype(a.name)>(library.resolve(#name));                           \
    if (!a.name)                                                                                   \
        qFatal("the simulator does not export %s", #name);
    VELCONSIM_READER_FUNCTIONS(VELCONSIM_RESOLVE)
    VELCONSIM_CONTROL_FUNCTIONS(VELCONSIM_RESOLVE)
#undef VELCONSIM_RESOLVE
    return a;
}

} // namespace

const SimApi& api() {
    static const SimApi a = bind();
    return a;
}

QStringList readerFunctionNames() {
    QStringList names;
#define VELCONSIM_NAME(name) names.append(QStringLiteral(#name));
    VELCONSIM_READER_FUNCTIONS(VELCONSIM_NAME)
    return names;
}

QStringList controlFunctionNames() {
    QStringList names;
    VELCONSIM_CONTROL_FUNCTIONS(VELCONSIM_NAME)
#undef VELCONSIM_NAME
    return names;
}

RecordFunction SimApi::recordFunction(const QString& name) const {
    const QMap<QString, RecordFunction> functions = {
        {QStringLiteral("GetFlags"), GetFlags},
        {QStringLiteral("GetFlags2"), GetFlags2},
        {QStringLiteral("GetFlags3"), GetFlags3},
        {QStringLiteral("GetIDBitCnts"), GetIDBitCnts},
        {QStringLiteral("GetIDDispParms"), GetIDDispParms},
        {QStringLiteral("GetIDDispParms2"), GetIDDispParms2},
        {QStringLiteral("GetIDDispParms3"), GetIDDispParms3},
        {QStringLiteral("GetTimeParms"), GetTimeParms},
        {QStringLiteral("GetLEDCtrl"), GetLEDCtrl},
        {QStringLiteral("SetFlags"), SetFlags},
        {QStringLiteral("SetFlags2"), SetFlags2},
        {QStringLiteral("SetFlags3"), SetFlags3},
        {QStringLiteral("SetIDBitCnts"), SetIDBitCnts},
        {QStringLiteral("SetIDDispParms"), SetIDDispParms},
        {QStringLiteral("SetIDDispParms2"), SetIDDispParms2},
        {QStringLiteral("SetIDDispParms3"), SetIDDispParms3},
        {QStringLiteral("SetTimeParms"), SetTimeParms},
        {QStringLiteral("SetLEDCtrl"), SetLEDCtrl},
    };
    const auto f = functions.value(name);
    if (!f)
        qFatal("no record function %s", qPrintable(name));
    return f;
}

int32_t SimApi::callWithValidArguments(const QString& name) const {
    if (name.startsWith(QLatin1String("Get")) || name.startsWith(QLatin1String("Set"))) {
        VelconRecord record[8] = {};
        const QString recordName = name.mid(3);
        static const QStringList records = {"Flags",        "Flags2",      "Flags3",
                                            "IDBitCnts",    "IDDispParms", "IDDispParms2",
                                            "IDDispParms3", "TimeParms",   "LEDCtrl"};
        if (records.contains(recordName))
            return recordFunction(name)(record);
    }
    int32_t version = 0;
    char buffer[19] = "COMxxxxxxxxxxxxxxx";
    int16_t v[3] = {};
    uint8_t id[8] = {};
    const QMap<QString, std::function<int32_t()>> calls = {
        {"USBConnect", [&] { return USBConnect(&version); }},
        {"ComConnect", [&] { return ComConnect(&version); }},
        {"ComConnectPort", [&] { return ComConnectPort(1, &version); }},
        {"USBDisconnect", [&] { return USBDisconnect(); }},
        {"ComDisconnect", [&] { return ComDisconnect(); }},
        {"SetDevTypeSrch", [&] { return SetDevTypeSrch(1); }},
        {"SetComSrchRange", [&] { return SetComSrchRange(1, 4); }},
        {"rf_GetDevType", [&] { return rf_GetDevType(); }},
        {"GetDevName", [&] { return GetDevName(buffer); }},
        {"GetDevCnt", [&] { return GetDevCnt(); }},
        {"GetActDev", [&] { return GetActDev(); }},
        {"SetActDev", [&] { return SetActDev(0); }},
        {"GetLUID", [&] { return GetLUID(); }},
        {"SetLUID", [&] { return SetLUID(1); }},
        {"GetDID", [&] { return GetDID(); }},
        {"ReadCfg", [&] { return ReadCfg(); }},
        {"WriteCfg", [&] { return WriteCfg(); }},
        {"ResetFactoryDflts", [&] { return ResetFactoryDflts(); }},
        {"GetLibVersion", [&] { return GetLibVersion(&v[0], &v[1], &v[2]); }},
        {"GetLastLibErr", [&] { return GetLastLibErr(); }},
        {"GetActiveID", [&] { return GetActiveID(id, 8); }},
    };
    const auto call = calls.value(name);
    if (!call)
        qFatal("no reader function %s", qPrintable(name));
    return call();
}
