#pragma once

#include "core/firmwareversion.h"

#include <optional>

class CheckControl;
class FormCore;

// Connecting to a reader, the RS-232 search, "Change Reader", and which options the
// reader's firmware supports.
class Connection {
public:
    explicit Connection(FormCore& form) : f(form) {}

    void connectHandlers();

    void CheckCnct_Click();
    void CheckCnct232_Click();
    void ChangeReader_Click();

    // Switches off again, after code that enabled options wholesale (quiet mode off), what
    // the connected reader's firmware lacks. Only switches off: what the reader has keeps
    // the state the other rules gave it. Nothing happens while no reader is connected.
    void disableWhatTheReaderLacks();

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
    // The version gating rows, applied with the digits of the reader just connected.
    void gateByFirmware(const FirmwareVersion& v);   // 5.x features
    void gateLedAndKeypad(const FirmwareVersion& v); // 2.1 features
    void gateAddressing(const FirmwareVersion& v);   // 2.x features
    void gateLedForChangedReader(const FirmwareVersion& v);
    void gateNoDevice(const FirmwareVersion& v);

    FormCore& f;
    // The firmware of the reader connected now; nothing while none is.
    std::optional<FirmwareVersion> connected_;
};
