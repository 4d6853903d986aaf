#include "session/connection.h"

#include "model/formfields.h"
#include "model/formmodel.h"
#include "model/messages.h"
#include "model/textfile.h"
#include "reader/readerlibrary.h"
#include "session/errorreport.h"
#include "session/reading.h"
#include "session/runlock.h"
#include "session/startup.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

using formfields::value;

void Connection::connectHandlers() {
    ui_.CheckCnct->onChange([this] { autoConnectChanged(); });
    ui_.CheckCnct232->onChange([this] { rs232ConnectChanged(); });
    ui_.ChangeReader->onClick([this] { changeReader(); });
}

// Shows that no reader answers: neither kind ticked, the frame disabled.
void Connection::connectionFailed() {
    ui_.DeviceFound->setEnabled(false);
    ui_.Option1->setAutoExclusive(false);
    ui_.Option2->setAutoExclusive(false);
    ui_.Option1->setChecked(false);
    ui_.Option2->setChecked(false);
    ui_.Option1->setAutoExclusive(true);
    ui_.Option2->setAutoExclusive(true);
}

// Another run configuring readers makes the connection fail before the reader is asked.
bool Connection::takeRunLock(CheckControl* box) {
    const QString refusal = runLock_.take();
    if (refusal.isEmpty())
        return true;
    box->setState(0);
    messages_.notice(refusal);
    return false;
}

// Ticking one box unticks the other: the lock stays through the change of kind.
void Connection::releaseRunLockWhenDisconnected() {
    if (!ui_.isConnected())
        runLock_.release();
}

void Connection::autoConnectChanged() {
    errors_.report(QStringLiteral("Ok"));
    if (!ui_.CheckCnct->isChecked()) {
        if (!lib_.USBDisconnect())
            errors_.report(QStringLiteral("USBDisconnect"));
        showFirmware(std::nullopt);
        connected_.reset();
        releaseRunLockWhenDisconnected();
        return;
    }
    if (!takeRunLock(ui_.CheckCnct))
        return;
    ui_.CheckCnct232->setState(0);

    qint32 versionWord = 0;
    const bool connected = lib_.USBConnect(versionWord);
    if (!connected) {
        errors_.report(QStringLiteral("USB Connect"));
        connectionFailed();
        ui_.CheckCnct->setState(0);
        messages_.notice(noUsbDeviceMessage());
    }
    gateAfterConnecting(connected, versionWord);

    if (!lib_.ReadCfg())
        errors_.report(QStringLiteral("ReadCfg"));
    else
        reading_.read();
}

void Connection::saveSearchRange() {
    const QString failure = textfile::save(Startup::searchRangeFileName(),
                                           QByteArray::number(value(ui_.ComMin)) + "\r\n" +
                                               QByteArray::number(value(ui_.ComMax)) + "\r\n");
    // The search goes on; the technician learns that the next start will not know the range.
    if (!failure.isEmpty())
        messages_.notice(
            QStringLiteral("Could not save the RS-232 search range to %1: %2")
                .arg(QFileInfo(Startup::searchRangeFileName()).absoluteFilePath(), failure));
}

// Searches the COM ports from ComMin to ComMax, or ComMin alone when ComMax is 0.
bool Connection::searchRs232(qint32& versionWord) {
    const qint16 first = value(ui_.ComMin);
    const qint16 last = value(ui_.ComMax);
    // A negative port number names no port: nothing is tried.
    if (first < 0 || last < 0)
        return false;
    if (last == 0) {
        const auto port = numbertext::strictValue16(ui_.ComMin->text());
        return port && lib_.ComConnectPort(*port, versionWord);
    }
    lib_.SetComSrchRange(first, last);
    // A reader that has just been powered may miss the first search.
    return lib_.ComConnect(versionWord) || lib_.ComConnect(versionWord);
}

void Connection::rs232ConnectChanged() {
    saveSearchRange();
    lib_.SetDevTypeSrch(1);
    errors_.report(QStringLiteral("Ok"));
    ui_.CPort->clear();
    if (!ui_.CheckCnct232->isChecked()) {
        if (!lib_.ComDisconnect())
            errors_.report(QStringLiteral("COMDisconnect"));
        lib_.USBDisconnect();
        showFirmware(std::nullopt);
        connected_.reset();
        releaseRunLockWhenDisconnected();
        return;
    }
    if (!takeRunLock(ui_.CheckCnct232))
        return;
    ui_.CheckCnct->setState(0);
    lib_.SetDevTypeSrch(1);

    if (value(ui_.ComMin) == 0) {
        messages_.notice(QStringLiteral("Must enter COM port!"));
        ui_.CheckCnct232->setState(0);
        return;
    }
    qint32 versionWord = 0;
    const bool connected = searchRs232(versionWord);
    if (!connected) {
        errors_.report(QStringLiteral("COM Connect"));
        connectionFailed();
        if (!lib_.ComDisconnect())
            errors_.report(QStringLiteral("COMDisconnect"));
        ui_.CheckCnct232->setState(0);
        messages_.notice(QStringLiteral(
            "No RS-232 device found, please make sure reader is attached and powered!"));
    }
    gateAfterConnecting(connected, versionWord);

    if (lib_.ReadCfg() || lib_.ReadCfg())
        reading_.read();
    else
        errors_.report(QStringLiteral("ReadCfg"));
}

void Connection::changeReader() {
    if (!lib_.SetActDev(static_cast<qint16>(ui_.LuidList->currentIndex()))) {
        // The old reader stays active and the form keeps what it shows, edits included.
        errors_.report(QStringLiteral("SetActDev"));
        formfields::selectPosition(ui_.LuidList, lib_.GetActDev());
        return;
    }
    if (!lib_.ReadCfg())
        errors_.report(QStringLiteral("ReadCfg"));
    if (const qint16 word = lib_.GetDID(); word != 0) {
        const FirmwareVersion version = FirmwareVersion::fromWord(word);
        showFirmware(version);
        connected_ = version;
        gateLedForChangedReader(capabilities());
        gateAddressing(capabilities());
        gateNoDevice(version);
        if (!lib_.ReadCfg())
            errors_.report(QStringLiteral("ReadCfg"));
        else
            reading_.read();
    }
    reading_.copyReaderIntoForm();
    // A reader just read counts as unchanged.
    ui_.ConfigChanged->setState(0);
}

namespace {

// What came with firmware 5.
constexpr std::array kVersion5{Capability::FacHex, Capability::ThirdLeadingKeystroke,
                               Capability::TrailingKeystrokes, Capability::ReverseBytes,
                               Capability::Math64};
constexpr std::array kLedAndKeypad{Capability::LedControl, Capability::EuroKeypad};

} // namespace

// Shows the firmware version of the reader just connected and switches the options by
// it; after a failed connection every digit counts as 0.
void Connection::gateAfterConnecting(bool connected, qint32 versionWord) {
    connected_.reset();
    if (connected) {
        const FirmwareVersion version = FirmwareVersion::fromWord(versionWord);
        showFirmware(version);
        connected_ = version;
        switchGates(capabilities(), kVersion5);
    }
    // A later successful connection to a newer reader enables again what an earlier
    // failed one disabled.
    switchGates(capabilities(), kLedAndKeypad);
    gateAddressing(capabilities());
}

Capabilities Connection::capabilities() const {
    return Capabilities::of(connected_);
}

void Connection::showFirmware(const std::optional<FirmwareVersion>& version) {
    if (version)
        ui_.Text1->setText(version->text());
    else
        ui_.Text1->clear();
    shown_ = version;
}

void Connection::switchGates(const Capabilities& reader, std::span<const Capability> capabilities) {
    for (const Gate& gate : gates(ui_))
        if (std::find(capabilities.begin(), capabilities.end(), gate.capability) !=
            capabilities.end())
            for (Control* control : gate.controls)
                control->setEnabled(reader.has(gate.capability));
}

// A reader without addresses keeps its Wiegand inversion options available.
void Connection::gateAddressing(const Capabilities& reader) {
    switchGates(reader, std::array{Capability::Addressing});
    if (!reader.has(Capability::Addressing)) {
        ui_.bWiegInvData->setEnabled(true);
        ui_.IgnoreHW->setEnabled(true);
    }
}

// Another reader of the same connection: only switches off the LED control it lacks.
void Connection::gateLedForChangedReader(const Capabilities& reader) {
    if (reader.has(Capability::LedControl))
        return;
    for (Control* control : gatedBy(ui_, Capability::LedControl))
        control->setEnabled(false);
    ui_.IgnoreHW->setEnabled(true);
}

void Connection::gateNoDevice(const FirmwareVersion& v) {
    if (v.major() >= 1)
        return;
    connectionFailed();
    messages_.notice(noUsbDeviceMessage());
}

void Connection::disableWhatTheReaderLacks() {
    if (!connected_)
        return;
    const Capabilities reader = capabilities();
    for (const Gate& gate : gates(ui_))
        if (gate.capability != Capability::Addressing && !reader.has(gate.capability))
            for (Control* control : gate.controls)
                control->setEnabled(false);
    // ProxPro serial emulation exists on RS-232 readers only.
    if (ui_.Option2->isChecked())
        ui_.bPrxProEm->setEnabled(false);
}
