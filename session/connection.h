#pragma once

#include "model/capabilitygates.h"
#include "reader/firmwareversion.h"

#include <optional>
#include <span>

class CheckControl;
class FormModel;
class ReaderLibrary;
class Messages;
class ErrorReport;
class RunLock;
class Reading;

// Connecting to a reader, the RS-232 search, "Change Reader", and which options the
// reader's firmware supports.
class Connection {
public:
    Connection(FormModel& ui, ReaderLibrary& lib, Messages& messages, ErrorReport& errors,
               RunLock& runLock, Reading& reading)
        : ui_(ui), lib_(lib), messages_(messages), errors_(errors), runLock_(runLock),
          reading_(reading) {}

    void connectHandlers();

    void autoConnectChanged();
    void rs232ConnectChanged();
    void changeReader();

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
    void showNoDevice();
    void connectionFailed();

    void gateAfterConnecting(bool connected, qint32 versionWord);
    // Enables what the reader has and disables what it lacks, for the capabilities named.
    void switchGates(const Capabilities& reader, std::span<const Capability> capabilities);
    void gateAddressing(const Capabilities& reader);
    void gateLedForChangedReader(const Capabilities& reader);
    void gateNoDevice(const FirmwareVersion& v);

    FormModel& ui_;
    ReaderLibrary& lib_;
    Messages& messages_;
    ErrorReport& errors_;
    RunLock& runLock_;
    Reading& reading_;
    // The firmware of the reader connected now; nothing while none is.
    std::optional<FirmwareVersion> connected_;
    std::optional<FirmwareVersion> shown_;
};
