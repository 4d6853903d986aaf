#pragma once

#include "reader/libraryfunctions.h"
#include "reader/libraryrecording.h"
#include "reader/record.h"

#include <QLibrary>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <string_view>

// The binding to the maker's reader library "VelconAPI". The library is loaded by name
// on the first call that needs it, and each function is resolved on its first call.
// A missing library or function makes that call fail (result 0) like any failing call;
// GetLastLibErr then has no code to give.
// Every call made into the library can be recorded (TORMELIN_RECORD): the recording changes
// nothing that the calls pass or return.
class ReaderLibrary {
public:
    // The environment variable TORMELIN_READER_LIBRARY may name another file.
    static QString configuredName();

    explicit ReaderLibrary(QString fileName = configuredName(),
                           const RecordingChoice& recording = RecordingChoice::configured());
    ~ReaderLibrary();
    ReaderLibrary(const ReaderLibrary&) = delete;
    ReaderLibrary& operator=(const ReaderLibrary&) = delete;

    // The recording of the calls, or nothing when none is made (or its file could not be
    // created: recordingError() says why).
    const LibraryRecording* recording() const {
        return recording_ && recording_->error().isEmpty() ? recording_.get() : nullptr;
    }
    QString recordingError() const { return recording_ ? recording_->error() : QString(); }

    QString fileName() const { return fileName_; }
    // The file loaded, as it was found (a bare name when the system's library path gave
    // it); empty while nothing is loaded.
    QString loadedFile() const { return library_.isLoaded() ? library_.fileName() : QString(); }
    // While nothing is loaded after a try: the last file tried, and why the loader refused it
    // (its dlerror text); both empty before the first try and once loaded.
    QString triedFile() const { return library_.isLoaded() ? QString() : tried_; }
    QString loadError() const { return library_.isLoaded() ? QString() : loadError_; }

    qint16 USBConnect(qint32& versionWord);
    qint16 ComConnect(qint32& versionWord);
    qint16 ComConnectPort(qint16 port, qint32& versionWord);
    qint16 USBDisconnect();
    qint16 ComDisconnect();
    qint16 SetDevTypeSrch(qint16 deviceType);
    qint16 SetComSrchRange(qint16 firstPort, qint16 lastPort);
    qint16 rf_GetDevType();
    qint16 GetDevName(QByteArray& nameBuffer);
    qint16 GetDevCnt();
    qint16 GetActDev();
    qint16 SetActDev(qint16 index);
    qint16 GetLUID();
    qint16 SetLUID(qint16 address);
    qint16 GetDID();
    qint16 ReadCfg();
    qint16 WriteCfg();
    qint16 ResetFactoryDflts();

    qint16 GetFlags(Record& record);
    qint16 GetFlags2(Record& record);
    qint16 GetFlags3(Record& record);
    qint16 GetIDBitCnts(Record& record);
    qint16 GetIDDispParms(Record& record);
    qint16 GetIDDispParms2(Record& record);
    qint16 GetIDDispParms3(Record& record);
    qint16 GetTimeParms(Record& record);
    qint16 GetLEDCtrl(Record& record);

    qint16 SetFlags(Record& record);
    qint16 SetFlags2(Record& record);
    qint16 SetFlags3(Record& record);
    qint16 SetIDBitCnts(Record& record);
    qint16 SetIDDispParms(Record& record);
    qint16 SetIDDispParms2(Record& record);
    qint16 SetIDDispParms3(Record& record);
    qint16 SetTimeParms(Record& record);
    qint16 SetLEDCtrl(Record& record);

    qint16 GetLibVersion(qint16& major, qint16& minor, qint16& revision);
    // Nothing when the function cannot be called.
    std::optional<qint32> GetLastLibErr();
    qint16 GetActiveID(std::array<quint8, 8>& idBytes);

private:
    // A library function by its place in velconapi::kLibraryFunctions, found as the program
    // compiles: a name the library does not have is refused there.
    static consteval std::size_t indexOf(std::string_view name) {
        for (std::size_t i = 0; i < velconapi::kLibraryFunctions.size(); ++i)
            if (velconapi::kLibraryFunctions[i].name == name)
                return i;
        throw "not a function of the reader library";
    }
    // The function bound, or null.
    template <typename Function> Function* resolve(std::size_t index);
    // Calls the library function with args, recording it; 0 when it cannot be bound.
    // in, out: where the recording finds its inputs and outputs (libraryfunctions.h).
    template <typename Function, typename... Args>
    auto invoke(std::size_t index, const LibraryRecording::Inputs& in,
                const LibraryRecording::Outputs& out, Args... args);
    bool load();
    bool loadFile(const QString& file);

    QString fileName_;
    QLibrary library_;
    QString tried_;
    QString loadError_;
    std::array<QFunctionPointer, velconapi::kLibraryFunctions.size()> resolved_{};
    std::unique_ptr<LibraryRecording> recording_;
};
