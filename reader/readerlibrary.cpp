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

template <typename Function> Function* ReaderLibrary::resolve(std::size_t index) {
    QFunctionPointer& bound = resolved_[index];
    // The table's names are literals, each ending in NUL.
    if (!bound && load())
        bound = library_.resolve(velconapi::kLibraryFunctions[index].name.data());
    return reinterpret_cast<Function*>(bound);
}

template <typename Function, typename... Args>
auto ReaderLibrary::invoke(std::size_t index, const LibraryRecording::Inputs& in,
                           const LibraryRecording::Outputs& out, Args... args) {
    using Result = decltype(std::declval<Function*>()(args...));
    auto* bound = resolve<Function>(index);
    if (!bound)
        return Result{0};
    if (!recording())
        return bound(args...);
    const velconapi::LibraryFunction& described = velconapi::kLibraryFunctions[index];
    recording_->begin(described, in);
    const Result result = bound(args...);
    recording_->end(described, out, result, library_.fileName());
    return result;
}

qint16 ReaderLibrary::USBConnect(qint32& versionWord) {
    return invoke<decltype(::USBConnect)>(indexOf("USBConnect"), {}, {&versionWord}, &versionWord);
}
qint16 ReaderLibrary::ComConnect(qint32& versionWord) {
    return invoke<decltype(::ComConnect)>(indexOf("ComConnect"), {}, {&versionWord}, &versionWord);
}
qint16 ReaderLibrary::ComConnectPort(qint16 port, qint32& versionWord) {
    return invoke<decltype(::ComConnectPort)>(indexOf("ComConnectPort"), {&port}, {&versionWord},
                                              port, &versionWord);
}
qint16 ReaderLibrary::USBDisconnect() {
    return invoke<decltype(::USBDisconnect)>(indexOf("USBDisconnect"), {}, {});
}
qint16 ReaderLibrary::ComDisconnect() {
    return invoke<decltype(::ComDisconnect)>(indexOf("ComDisconnect"), {}, {});
}
qint16 ReaderLibrary::SetDevTypeSrch(qint16 deviceType) {
    return invoke<decltype(::SetDevTypeSrch)>(indexOf("SetDevTypeSrch"), {&deviceType}, {},
                                              deviceType);
}
qint16 ReaderLibrary::SetComSrchRange(qint16 firstPort, qint16 lastPort) {
    return invoke<decltype(::SetComSrchRange)>(indexOf("SetComSrchRange"), {&firstPort, &lastPort},
                                               {}, firstPort, lastPort);
}
qint16 ReaderLibrary::rf_GetDevType() {
    return invoke<decltype(::rf_GetDevType)>(indexOf("rf_GetDevType"), {}, {});
}
qint16 ReaderLibrary::GetDevName(QByteArray& nameBuffer) {
    // The library may write up to 18 characters and a terminating NUL.
    nameBuffer.resize(19, '\0');
    char* buffer = nameBuffer.data();
    return invoke<decltype(::GetDevName)>(indexOf("GetDevName"), {}, {buffer}, buffer);
}
qint16 ReaderLibrary::GetDevCnt() {
    return invoke<decltype(::GetDevCnt)>(indexOf("GetDevCnt"), {}, {});
}
qint16 ReaderLibrary::GetActDev() {
    return invoke<decltype(::GetActDev)>(indexOf("GetActDev"), {}, {});
}
qint16 ReaderLibrary::SetActDev(qint16 index) {
    return invoke<decltype(::SetActDev)>(indexOf("SetActDev"), {&index}, {}, index);
}
qint16 ReaderLibrary::GetLUID() {
    return invoke<decltype(::GetLUID)>(indexOf("GetLUID"), {}, {});
}
qint16 ReaderLibrary::SetLUID(qint16 address) {
    return invoke<decltype(::SetLUID)>(indexOf("SetLUID"), {&address}, {}, address);
}
qint16 ReaderLibrary::GetDID() {
    return invoke<decltype(::GetDID)>(indexOf("GetDID"), {}, {});
}
qint16 ReaderLibrary::ReadCfg() {
    return invoke<decltype(::ReadCfg)>(indexOf("ReadCfg"), {}, {});
}
qint16 ReaderLibrary::WriteCfg() {
    return invoke<decltype(::WriteCfg)>(indexOf("WriteCfg"), {}, {});
}
qint16 ReaderLibrary::ResetFactoryDflts() {
    return invoke<decltype(::ResetFactoryDflts)>(indexOf("ResetFactoryDflts"), {}, {});
}

qint16 ReaderLibrary::GetFlags(Record& record) {
    return invoke<decltype(::GetFlags)>(indexOf("GetFlags"), {}, {record.data()}, record.data());
}
qint16 ReaderLibrary::GetFlags2(Record& record) {
    return invoke<decltype(::GetFlags2)>(indexOf("GetFlags2"), {}, {record.data()}, record.data());
}
qint16 ReaderLibrary::GetFlags3(Record& record) {
    return invoke<decltype(::GetFlags3)>(indexOf("GetFlags3"), {}, {record.data()}, record.data());
}
qint16 ReaderLibrary::GetIDBitCnts(Record& record) {
    return invoke<decltype(::GetIDBitCnts)>(indexOf("GetIDBitCnts"), {}, {record.data()},
                                            record.data());
}
qint16 ReaderLibrary::GetIDDispParms(Record& record) {
    return invoke<decltype(::GetIDDispParms)>(indexOf("GetIDDispParms"), {}, {record.data()},
                                              record.data());
}
qint16 ReaderLibrary::GetIDDispParms2(Record& record) {
    return invoke<decltype(::GetIDDispParms2)>(indexOf("GetIDDispParms2"), {}, {record.data()},
                                               record.data());
}
qint16 ReaderLibrary::GetIDDispParms3(Record& record) {
    return invoke<decltype(::GetIDDispParms3)>(indexOf("GetIDDispParms3"), {}, {record.data()},
                                               record.data());
}
qint16 ReaderLibrary::GetTimeParms(Record& record) {
    return invoke<decltype(::GetTimeParms)>(indexOf("GetTimeParms"), {}, {record.data()},
                                            record.data());
}
qint16 ReaderLibrary::GetLEDCtrl(Record& record) {
    return invoke<decltype(::GetLEDCtrl)>(indexOf("GetLEDCtrl"), {}, {record.data()},
                                          record.data());
}

qint16 ReaderLibrary::SetFlags(Record& record) {
    return invoke<decltype(::SetFlags)>(indexOf("SetFlags"), {record.data()}, {}, record.data());
}
qint16 ReaderLibrary::SetFlags2(Record& record) {
    return invoke<decltype(::SetFlags2)>(indexOf("SetFlags2"), {record.data()}, {}, record.data());
}
qint16 ReaderLibrary::SetFlags3(Record& record) {
    return invoke<decltype(::SetFlags3)>(indexOf("SetFlags3"), {record.data()}, {}, record.data());
}
qint16 ReaderLibrary::SetIDBitCnts(Record& record) {
    return invoke<decltype(::SetIDBitCnts)>(indexOf("SetIDBitCnts"), {record.data()}, {},
                                            record.data());
}
qint16 ReaderLibrary::SetIDDispParms(Record& record) {
    return invoke<decltype(::SetIDDispParms)>(indexOf("SetIDDispParms"), {record.data()}, {},
                                              record.data());
}
qint16 ReaderLibrary::SetIDDispParms2(Record& record) {
    return invoke<decltype(::SetIDDispParms2)>(indexOf("SetIDDispParms2"), {record.data()}, {},
                                               record.data());
}
qint16 ReaderLibrary::SetIDDispParms3(Record& record) {
    return invoke<decltype(::SetIDDispParms3)>(indexOf("SetIDDispParms3"), {record.data()}, {},
                                               record.data());
}
qint16 ReaderLibrary::SetTimeParms(Record& record) {
    return invoke<decltype(::SetTimeParms)>(indexOf("SetTimeParms"), {record.data()}, {},
                                            record.data());
}
qint16 ReaderLibrary::SetLEDCtrl(Record& record) {
    return invoke<decltype(::SetLEDCtrl)>(indexOf("SetLEDCtrl"), {record.data()}, {},
                                          record.data());
}

qint16 ReaderLibrary::GetLibVersion(qint16& major, qint16& minor, qint16& revision) {
    return invoke<decltype(::GetLibVersion)>(
        indexOf("GetLibVersion"), {}, {&major, &minor, &revision}, &major, &minor, &revision);
}

std::optional<qint32> ReaderLibrary::GetLastLibErr() {
    if (!resolve<decltype(::GetLastLibErr)>(indexOf("GetLastLibErr")))
        return std::nullopt;
    return invoke<decltype(::GetLastLibErr)>(indexOf("GetLastLibErr"), {}, {});
}

qint16 ReaderLibrary::GetActiveID(std::array<quint8, 8>& idBytes) {
    const auto size = static_cast<int16_t>(idBytes.size());
    return invoke<decltype(::GetActiveID)>(indexOf("GetActiveID"), {&size}, {idBytes.data()},
                                           idBytes.data(), size);
}
