#include "reader/readerlibrary.h"

#include "reader/programfolders.h"
#include "reader/velconapi.h"

#include <QFileInfo>

QString ReaderLibrary::configuredName() {
    const QString configured = qEnvironmentVariable("TORMELIN_READER_LIBRARY");
    return configured.isEmpty() ? QStringLiteral("VelconAPI") : configured;
}

ReaderLibrary::ReaderLibrary(QString fileName) : fileName_(std::move(fileName)) {}

// A bare name is looked up on the system's library path first, so that the maker's library
// wins where it is installed; then in the program's own folders, where the reader simulator
// stands in for it. Those are searched by hand: the loader consults the run path of the
// library that asks (Qt's), not the program's.
bool ReaderLibrary::load() {
    if (library_.isLoaded())
        return true;
    if (loadFile(fileName_))
        return true;
    if (fileName_.contains(u'/'))
        return false;
    for (const QString& folder : programLibraryFolders()) {
        const QString path = folder + QStringLiteral("/lib%1.so").arg(fileName_);
        if (QFileInfo::exists(path))
            return loadFile(path);
    }
    return false;
}

bool ReaderLibrary::loadFile(const QString& file) {
    library_.setFileName(file);
    tried_ = file;
    if (library_.load())
        return true;
    loadError_ = library_.errorString();
    return false;
}

template <typename Function> Function* ReaderLibrary::resolve(const char* name) {
    if (const auto found = resolved_.find(name); found != resolved_.end())
        return reinterpret_cast<Function*>(found->second);
    if (!load())
        return nullptr;
    const QFunctionPointer function = library_.resolve(name);
    if (function)
        resolved_.emplace(name, function);
    return reinterpret_cast<Function*>(function);
}

// Calls the library function of the same name, or fails (0) when it cannot be bound.
#define VELCON_CALL(name, ...)                                                                     \
    do {                                                                                           \
        if (auto* function = resolve<decltype(::name)>(#name))                                     \
            return function(__VA_ARGS__);                                                          \
        return 0;                                                                                  \
    } while (false)

qint16 ReaderLibrary::USBConnect(qint32& versionWord) {
    VELCON_CALL(USBConnect, &versionWord);
}
qint16 ReaderLibrary::ComConnect(qint32& versionWord) {
    VELCON_CALL(ComConnect, &versionWord);
}
qint16 ReaderLibrary::ComConnectPort(qint16 port, qint32& versionWord) {
    VELCON_CALL(ComConnectPort, port, &versionWord);
}
qint16 ReaderLibrary::USBDisconnect() {
    VELCON_CALL(USBDisconnect);
}
qint16 ReaderLibrary::ComDisconnect() {
    VELCON_CALL(ComDisconnect);
}
qint16 ReaderLibrary::SetDevTypeSrch(qint16 deviceType) {
    VELCON_CALL(SetDevTypeSrch, deviceType);
}
qint16 ReaderLibrary::SetComSrchRange(qint16 firstPort, qint16 lastPort) {
    VELCON_CALL(SetComSrchRange, firstPort, lastPort);
}
qint16 ReaderLibrary::rf_GetDevType() {
    VELCON_CALL(rf_GetDevType);
}
qint16 ReaderLibrary::GetDevName(QByteArray& nameBuffer) {
    // The library may write up to 18 characters and a terminating NUL.
    nameBuffer.resize(19, '\0');
    VELCON_CALL(GetDevName, nameBuffer.data());
}
qint16 ReaderLibrary::GetDevCnt() {
    VELCON_CALL(GetDevCnt);
}
qint16 ReaderLibrary::GetActDev() {
    VELCON_CALL(GetActDev);
}
qint16 ReaderLibrary::SetActDev(qint16 index) {
    VELCON_CALL(SetActDev, index);
}
qint16 ReaderLibrary::GetLUID() {
    VELCON_CALL(GetLUID);
}
qint16 ReaderLibrary::SetLUID(qint16 address) {
    VELCON_CALL(SetLUID, address);
}
qint16 ReaderLibrary::GetDID() {
    VELCON_CALL(GetDID);
}
qint16 ReaderLibrary::ReadCfg() {
    VELCON_CALL(ReadCfg);
}
qint16 ReaderLibrary::WriteCfg() {
    VELCON_CALL(WriteCfg);
}
qint16 ReaderLibrary::ResetFactoryDflts() {
    VELCON_CALL(ResetFactoryDflts);
}

qint16 ReaderLibrary::GetFlags(Record& record) {
    VELCON_CALL(GetFlags, record.data());
}
qint16 ReaderLibrary::GetFlags2(Record& record) {
    VELCON_CALL(GetFlags2, record.data());
}
qint16 ReaderLibrary::GetFlags3(Record& record) {
    VELCON_CALL(GetFlags3, record.data());
}
qint16 ReaderLibrary::GetIDBitCnts(Record& record) {
    VELCON_CALL(GetIDBitCnts, record.data());
}
qint16 ReaderLibrary::GetIDDispParms(Record& record) {
    VELCON_CALL(GetIDDispParms, record.data());
}
qint16 ReaderLibrary::GetIDDispParms2(Record& record) {
    VELCON_CALL(GetIDDispParms2, record.data());
}
qint16 ReaderLibrary::GetIDDispParms3(Record& record) {
    VELCON_CALL(GetIDDispParms3, record.data());
}
qint16 ReaderLibrary::GetTimeParms(Record& record) {
    VELCON_CALL(GetTimeParms, record.data());
}
qint16 ReaderLibrary::GetLEDCtrl(Record& record) {
    VELCON_CALL(GetLEDCtrl, record.data());
}

qint16 ReaderLibrary::SetFlags(Record& record) {
    VELCON_CALL(SetFlags, record.data());
}
qint16 ReaderLibrary::SetFlags2(Record& record) {
    VELCON_CALL(SetFlags2, record.data());
}
qint16 ReaderLibrary::SetFlags3(Record& record) {
    VELCON_CALL(SetFlags3, record.data());
}
qint16 ReaderLibrary::SetIDBitCnts(Record& record) {
    VELCON_CALL(SetIDBitCnts, record.data());
}
qint16 ReaderLibrary::SetIDDispParms(Record& record) {
    VELCON_CALL(SetIDDispParms, record.data());
}
qint16 ReaderLibrary::SetIDDispParms2(Record& record) {
    VELCON_CALL(SetIDDispParms2, record.data());
}
qint16 ReaderLibrary::SetIDDispParms3(Record& record) {
    VELCON_CALL(SetIDDispParms3, record.data());
}
qint16 ReaderLibrary::SetTimeParms(Record& record) {
    VELCON_CALL(SetTimeParms, record.data());
}
qint16 ReaderLibrary::SetLEDCtrl(Record& record) {
    VELCON_CALL(SetLEDCtrl, record.data());
}

qint16 ReaderLibrary::GetLibVersion(qint16& major, qint16& minor, qint16& revision) {
    VELCON_CALL(GetLibVersion, &major, &minor, &revision);
}

std::optional<qint32> ReaderLibrary::GetLastLibErr() {
    if (auto* function = resolve<decltype(::GetLastLibErr)>("GetLastLibErr"))
        return function();
    return std::nullopt;
}

qint16 ReaderLibrary::GetActiveID(std::array<quint8, 8>& idBytes) {
    VELCON_CALL(GetActiveID, idBytes.data(), static_cast<int16_t>(idBytes.size()));
}
