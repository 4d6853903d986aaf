#pragma once

#include "reader/capabilities.h"
#include "reader/firmwareversion.h"
#include "session/errorreport.h"
#include "session/reading.h"

#include <optional>

class CheckControl;
class FormModel;
class ReaderLibrary;
class Messages;
class RunLock;

// What "Change Reader" did: the reader at the list's position made active and read, or the
// library's refusal (the old reader stays active, the form keeps what it shows).
struct ReaderChange {
    std::optional<LibraryFailure> notMadeActive;
    ReadOutcome read;
};

// What selecting a reader by its position in the reader list did.
struct ReaderSelection {
    enum class Status {
        Selected,      // the reader is active and the form shows its records
        NotListed,     // the reader list holds no reader at that position, even after a Read
        NotMadeActive, // the library did not make it active
        NotFetched,    // active, but a ReadCfg failed: the library's copy is not the reader's
        NotRead,       // active, but one of its records could not be fetched
    };
    explicit ReaderSelection(Status status = Status::Selected) : status(status) {}

    Status status;
    // Unless Selected: the first library call that failed while selecting it (a
    // failed ReadCfg explains the records that could not be fetched after it).
    std::optional<LibraryFailure> failure;
    ReadOutcome read;
    // The address the reader list shows for the reader selected.
    int listedAddress = -1;
};

// Connecting to a reader, the RS-232 search, "Change Reader", and which options the
// reader's firmware supports.
class Connection {
public:
    Connection(FormModel& model, ReaderLibrary& lib, Messages& messages, ErrorReport& errors,
               RunLock& runLock, Reading& reading)
        : model_(model), lib_(lib), messages_(messages), errors_(errors), runLock_(runLock),
          reading_(reading) {}

    void connectHandlers();

    void autoConnectChanged();
    void rs232ConnectChanged();
    ReaderChange changeReader();
    // Picks the reader at this position in the reader list and runs "Change Reader", as a
    // person does; a reader list that misses it is filled by a Read first.
    ReaderSelection selectReader(int index);

    // Switches off again, after code that enabled options wholesale (quiet mode off), what
    // the connected reader's firmware lacks. Only switches off: what the reader has keeps
    // the state the other rules gave it. Nothing happens while no reader is connected.
    void disableWhatTheReaderLacks();

    // What the reader connected now can do; nothing while none is.
    Capabilities capabilities() const;
    // The firmware version the form shows: the reader connected last, until a disconnection
    // or the RS-232 test clears it.
    std::optional<FirmwareVersion> shownFirmware() const { return shown_; }
    void showFirmware(const std::optional<FirmwareVersion>& version);

    static QString noUsbDeviceMessage() {
        return QStringLiteral("No device found, please make sure reader is attached and powered!");
    }

private:
    bool takeRunLock(CheckControl* box);
    void releaseRunLockWhenDisconnected();
    void saveSearchRange();
    bool searchRs232(qint32& versionWord);
    void connectionFailed();

    void gateAfterConnecting(bool connected, qint32 versionWord);
    void gateNoDevice(const FirmwareVersion& v);

    FormModel& model_;
    ReaderLibrary& lib_;
    Messages& messages_;
    ErrorReport& errors_;
    RunLock& runLock_;
    Reading& reading_;
    // The firmware of the reader connected now; nothing while none is.
    std::optional<FirmwareVersion> connected_;
    std::optional<FirmwareVersion> shown_;
};
