#include "reader/readerlibrary.h"

#include "reader/programfolders.h"
#include "reader/velconapi.h"

#include <QFileInfo>

#include <utility>

QString ReaderLibrary::configuredName() {
    const QString configured = qEnvironmentVariable("TORMELIN_READER_LIBRARY");
    return configured.isEmpty() ? QStringLiteral("VelconAPI") : configured;
}

ReaderLibrary::ReaderLibrary(QString fileName, const RecordingChoice& recording)
    : fileName_(std::move(fileName)) {
    if (!recording.file.isEmpty())
        recording_ = std::make_unique<LibraryRecording>(recording);
}

ReaderLibrary::~ReaderLibrary() = default;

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

template <typename Function>
Function* ReaderLibrary::resolve(const char* name, const velconapi::LibraryFunction** described) {
    if (const auto found = resolved_.find(name); found != resolved_.end()) {
        if (described)
            *described = found->second.described;
        return reinterpret_cast<Function*>(found->second.function);
    }
    if (!load())
        return nullptr;
    const QFunctionPointer function = library_.resolve(name);
    if (function) {
        const auto* shape = velconapi::libraryFunction(name);
        resolved_.emplace(name, Bound{function, shape});
        if (described)
            *described = shape;
    }
    return reinterpret_cast<Function*>(function);
}

template <typename Function, typename... Args>
auto ReaderLibrary::invoke(const char* name, const LibraryRecording::Inputs& in,
                           const LibraryRecording::Outputs& out, Args... args) {
    using Result = decltype(std::declval<Function*>()(args...));
    const velconapi::LibraryFunction* described = nullptr;
    auto* function = resolve<Function>(name, &described);
    if (!function)
        return Result{0};
    if (!recording())
        return function(args...);
    recording_->begin(*described, in);
    const Result result = function(args...);
    recording_->end(*described, out, result, library_.fileName());
    return result;
}

qint16 ReaderLibrary::USBConnect(qint32& versionWord) {
    return invoke<decltype(::USBConnect)>("USBConnect", {}, {&versionWord}, &versionWord);
}
qint16 ReaderLibrary::ComConnect(qint32& versionWord) {
    return invoke<decltype(::ComConnect)>("ComConnect", {}, {&versionWord}, &versionWord);
}
qint16 ReaderLibrary::ComConnectPort(qint16 port, qint32& versionWord) {
    return invoke<decltype(::ComConnectPort)>("ComConnectPort", {&port}, {&versionWord}, port,
                                              &versionWord);
}
qint16 ReaderLibrary::USBDisconnect() {
    return invoke<decltype(::USBDisconnect)>("USBDisconnect", {}, {});
}
qint16 ReaderLibrary::ComDisconnect() {
    return invoke<decltype(::ComDisconnect)>("ComDisconnect", {}, {});
}
qint16 ReaderLibrary::SetDevTypeSrch(qint16 deviceType) {
    return invoke<decltype(::SetDevTypeSrch)>("SetDevTypeSrch", {&deviceType}, {}, deviceType);
}
qint16 ReaderLibrary::SetComSrchRange(qint16 firstPort, qint16 lastPort) {
    return invoke<decltype(::SetComSrchRange)>("SetComSrchRange", {&firstPort, &lastPort}, {},
                                               firstPort, lastPort);
}
qint16 ReaderLibrary::rf_GetDevType() {
    return invoke<decltype(::rf_GetDevType)>("rf_GetDevType", {}, {});
}
qint16 ReaderLibrary::GetDevName(QByteArray& nameBuffer) {
    // The library may write up to 18 characters and a terminating NUL.
    nameBuffer.resize(19, '\0');
    char* buffer = nameBuffer.data();
    return invoke<decltype(::GetDevName)>("GetDevName", {}, {buffer}, buffer);
}
qint16 ReaderLibrary::GetDevCnt() {
    return invoke<decltype(::GetDevCnt)>("GetDevCnt", {}, {});
}
qint16 ReaderLibrary::GetActDev() {
    return invoke<decltype(::GetActDev)>("GetActDev", {}, {});
}
qint16 ReaderLibrary::SetActDev(qint16 index) {
    return invoke<decltype(::SetActDev)>("SetActDev", {&index}, {}, index);
}
qint16 ReaderLibrary::GetLUID() {
    return invoke<decltype(::GetLUID)>("GetLUID", {}, {});
}
qint16 ReaderLibrary::SetLUID(qint16 address) {
    return invoke<decltype(::SetLUID)>("SetLUID", {&address}, {}, address);
}
qint16 ReaderLibrary::GetDID() {
    return invoke<decltype(::GetDID)>("GetDID", {}, {});
}
qint16 ReaderLibrary::ReadCfg() {
    return invoke<decltype(::ReadCfg)>("ReadCfg", {}, {});
}
qint16 ReaderLibrary::WriteCfg() {
    return invoke<decltype(::WriteCfg)>("WriteCfg", {}, {});
}
qint16 ReaderLibrary::ResetFactoryDflts() {
    return invoke<decltype(::ResetFactoryDflts)>("ResetFactoryDflts", {}, {});
}

qint16 ReaderLibrary::GetFlags(Record& record) {
    return invoke<decltype(::GetFlags)>("GetFlags", {}, {record.data()}, record.data());
}
qint16 ReaderLibrary::GetFlags2(Record& record) {
    return invoke<decltype(::GetFlags2)>("GetFlags2", {}, {record.data()}, record.data());
}
qint16 ReaderLibrary::GetFlags3(Record& record) {
    return invoke<decltype(::GetFlags3)>("GetFlags3", {}, {record.data()}, record.data());
}
qint16 ReaderLibrary::GetIDBitCnts(Record& record) {
    return invoke<decltype(::GetIDBitCnts)>("GetIDBitCnts", {}, {record.data()}, record.data());
}
qint16 ReaderLibrary::GetIDDispParms(Record& record) {
    return invoke<decltype(::GetIDDispParms)>("GetIDDispParms", {}, {record.data()}, record.data());
}
qint16 ReaderLibrary::GetIDDispParms2(Record& record) {
    return invoke<decltype(::GetIDDispParms2)>("GetIDDispParms2", {}, {record.data()},
                                               record.data());
}
qint16 ReaderLibrary::GetIDDispParms3(Record& record) {
    return invoke<decltype(::GetIDDispParms3)>("GetIDDispParms3", {}, {record.data()},
                                               record.data());
}
qint16 ReaderLibrary::GetTimeParms(Record& record) {
    return invoke<decltype(::GetTimeParms)>("GetTimeParms", {}, {record.data()}, record.data());
}
qint16 ReaderLibrary::GetLEDCtrl(Record& record) {
    return invoke<decltype(::GetLEDCtrl)>("GetLEDCtrl", {}, {record.data()}, record.data());
}

qint16 ReaderLibrary::SetFlags(Record& record) {
    return invoke<decltype(::SetFlags)>("SetFlags", {record.data()}, {}, record.data());
}
qint16 ReaderLibrary::SetFlags2(Record& record) {
    return invoke<decltype(::SetFlags2)>("SetFlags2", {record.data()}, {}, record.data());
}
qint16 ReaderLibrary::SetFlags3(Record& record) {
    return invoke<decltype(::SetFlags3)>("SetFlags3", {record.data()}, {}, record.data());
}
qint16 ReaderLibrary::SetIDBitCnts(Record& record) {
    return invoke<decltype(::SetIDBitCnts)>("SetIDBitCnts", {record.data()}, {}, record.data());
}
qint16 ReaderLibrary::SetIDDispParms(Record& record) {
    return invoke<decltype(::SetIDDispParms)>("SetIDDispParms", {record.data()}, {}, record.data());
}
qint16 ReaderLibrary::SetIDDispParms2(Record& record) {
    return invoke<decltype(::SetIDDispParms2)>("SetIDDispParms2", {record.data()}, {},
                                               record.data());
}
qint16 ReaderLibrary::SetIDDispParms3(Record& record) {
    return invoke<decltype(::SetIDDispParms3)>("SetIDDispParms3", {record.data()}, {},
                                               record.data());
}
qint16 ReaderLibrary::SetTimeParms(Record& record) {
    return invoke<decltype(::SetTimeParms)>("SetTimeParms", {record.data()}, {}, record.data());
}
qint16 ReaderLibrary::SetLEDCtrl(Record& record) {
    return invoke<decltype(::SetLEDCtrl)>("SetLEDCtrl", {record.data()}, {}, record.data());
}

qint16 ReaderLibrary::GetLibVersion(qint16& major, qint16& minor, qint16& revision) {
    return invoke<decltype(::GetLibVersion)>("GetLibVersion", {}, {&major, &minor, &revision},
                                             &major, &minor, &revision);
}

std::optional<qint32> ReaderLibrary::GetLastLibErr() {
    if (!resolve<decltype(::GetLastLibErr)>("GetLastLibErr"))
        return std::nullopt;
    return invoke<decltype(::GetLastLibErr)>("GetLastLibErr", {}, {});
}

qint16 ReaderLibrary::GetActiveID(std::array<quint8, 8>& idBytes) {
    const auto size = static_cast<int16_t>(idBytes.size());
    return invoke<decltype(::GetActiveID)>("GetActiveID", {&size}, {idBytes.data()}, idBytes.data(),
                                           size);
}
