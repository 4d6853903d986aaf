#include "session/connection.h"

#include "form/formcore.h"
#include "model/formfields.h"
#include "model/formmodel.h"
#include "model/messages.h"
#include "model/textfile.h"
#include "reader/readerlibrary.h"
#include "session/startup.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

using formfields::value;

void Connection::connectHandlers() {
    f.ui.CheckCnct->onChange([this] { CheckCnct_Click(); });
    f.ui.CheckCnct232->onChange([this] { CheckCnct232_Click(); });
    f.ui.ChangeReader->onClick([this] { ChangeReader_Click(); });
}

// Shows that no reader answers: neither kind ticked, the frame disabled.
void Connection::connectionFailed() {
    f.ui.DeviceFound->setEnabled(false);
    f.ui.Option1->setAutoExclusive(false);
    f.ui.Option2->setAutoExclusive(false);
    f.ui.Option1->setChecked(false);
    f.ui.Option2->setChecked(false);
    f.ui.Option1->setAutoExclusive(true);
    f.ui.Option2->setAutoExclusive(true);
}

// Another run configuring readers makes the connection fail before the reader is asked.
bool Connection::takeRunLock(CheckControl* box) {
    const QString refusal = f.runLock.take();
    if (refusal.isEmpty())
        return true;
    box->setState(0);
    f.dialogs.notice(refusal);
    return false;
}

// Ticking one box unticks the other: the lock stays through the change of kind.
void Connection::releaseRunLockWhenDisconnected() {
    if (!f.isConnected())
        f.runLock.release();
}

void Connection::CheckCnct_Click() {
    f.errors.ErReason(QStringLiteral("Ok"));
    if (!f.ui.CheckCnct->isChecked()) {
        if (!f.lib.USBDisconnect())
            f.errors.ErReason(QStringLiteral("USBDisconnect"));
        showFirmware(std::nullopt);
        connected_.reset();
        releaseRunLockWhenDisconnected();
        return;
    }
    if (!takeRunLock(f.ui.CheckCnct))
        return;
    f.ui.CheckCnct232->setState(0);

    qint32 versionWord = 0;
    const bool connected = f.lib.USBConnect(versionWord);
    if (!connected) {
        f.errors.ErReason(QStringLiteral("USB Connect"));
        connectionFailed();
        f.ui.CheckCnct->setState(0);
        f.dialogs.notice(noUsbDeviceMessage());
    }
    gateAfterConnecting(connected, versionWord);

    if (!f.lib.ReadCfg())
        f.errors.ErReason(QStringLiteral("ReadCfg"));
    else
        f.reading.Command3_Click();
}

void Connection::saveSearchRange() {
    const QString failure = textfile::save(Startup::searchRangeFileName(),
                                           QByteArray::number(value(f.ui.ComMin)) + "\r\n" +
                                               QByteArray::number(value(f.ui.ComMax)) + "\r\n");
    // The search goes on; the technician learns that the next start will not know the range.
    if (!failure.isEmpty())
        f.dialogs.notice(
            QStringLiteral("Could not save the RS-232 search range to %1: %2")
                .arg(QFileInfo(Startup::searchRangeFileName()).absoluteFilePath(), failure));
}

// Searches the COM ports from ComMin to ComMax, or ComMin alone when ComMax is 0.
bool Connection::searchRs232(qint32& versionWord) {
    const qint16 first = value(f.ui.ComMin);
    const qint16 last = value(f.ui.ComMax);
    // A negative port number names no port: nothing is tried.
    if (first < 0 || last < 0)
        return false;
    if (last == 0) {
        const auto port = numbertext::strictValue16(f.ui.ComMin->text());
        return port && f.lib.ComConnectPort(*port, versionWord);
    }
    f.lib.SetComSrchRange(first, last);
    // A reader that has just been powered may miss the first search.
    return f.lib.ComConnect(versionWord) || f.lib.ComConnect(versionWord);
}

void Connection::CheckCnct232_Click() {
    saveSearchRange();
    f.lib.SetDevTypeSrch(1);
    f.errors.ErReason(QStringLiteral("Ok"));
    f.ui.CPort->clear();
    if (!f.ui.CheckCnct232->isChecked()) {
        if (!f.lib.ComDisconnect())
            f.errors.ErReason(QStringLiteral("COMDisconnect"));
        f.lib.USBDisconnect();
        showFirmware(std::nullopt);
        connected_.reset();
        releaseRunLockWhenDisconnected();
        return;
    }
    if (!takeRunLock(f.ui.CheckCnct232))
        return;
    f.ui.CheckCnct->setState(0);
    f.lib.SetDevTypeSrch(1);

    if (value(f.ui.ComMin) == 0) {
        f.dialogs.notice(QStringLiteral("Must enter COM port!"));
        f.ui.CheckCnct232->setState(0);
        return;
    }
    qint32 versionWord = 0;
    const bool connected = searchRs232(versionWord);
    if (!connected) {
        f.errors.ErReason(QStringLiteral("COM Connect"));
        connectionFailed();
        if (!f.lib.ComDisconnect())
            f.errors.ErReason(QStringLiteral("COMDisconnect"));
        f.ui.CheckCnct232->setState(0);
        f.dialogs.notice(QStringLiteral(
            "No RS-232 device found, please make sure reader is attached and powered!"));
    }
    gateAfterConnecting(connected, versionWord);

    if (f.lib.ReadCfg() || f.lib.ReadCfg())
        f.reading.Command3_Click();
    else
        f.errors.ErReason(QStringLiteral("ReadCfg"));
}

void Connection::ChangeReader_Click() {
    if (!f.lib.SetActDev(static_cast<qint16>(f.ui.LuidList->currentIndex()))) {
        // The old reader stays active and the form keeps what it shows, edits included.
        f.errors.ErReason(QStringLiteral("SetActDev"));
        formfields::selectPosition(f.ui.LuidList, f.lib.GetActDev());
        return;
    }
    if (!f.lib.ReadCfg())
        f.errors.ErReason(QStringLiteral("ReadCfg"));
    if (const qint16 word = f.lib.GetDID(); word != 0) {
        const FirmwareVersion version = FirmwareVersion::fromWord(word);
        showFirmware(version);
        connected_ = version;
        gateLedForChangedReader(capabilities());
        gateAddressing(capabilities());
        gateNoDevice(version);
        if (!f.lib.ReadCfg())
            f.errors.ErReason(QStringLiteral("ReadCfg"));
        else
            f.reading.Command3_Click();
    }
    f.reading.readcfg2();
    // A reader just read counts as unchanged.
    f.ui.ConfigChanged->setState(0);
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
        f.ui.Text1->setText(version->text());
    else
        f.ui.Text1->clear();
    shown_ = version;
}

void Connection::switchGates(const Capabilities& reader, std::span<const Capability> capabilities) {
    for (const Gate& gate : gates(f.ui))
        if (std::find(capabilities.begin(), capabilities.end(), gate.capability) !=
            capabilities.end())
            for (Control* control : gate.controls)
                control->setEnabled(reader.has(gate.capability));
}

// A reader without addresses keeps its Wiegand inversion options available.
void Connection::gateAddressing(const Capabilities& reader) {
    switchGates(reader, std::array{Capability::Addressing});
    if (!reader.has(Capability::Addressing)) {
        f.ui.bWiegInvData->setEnabled(true);
        f.ui.IgnoreHW->setEnabled(true);
    }
}

// Another reader of the same connection: only switches off the LED control it lacks.
void Connection::gateLedForChangedReader(const Capabilities& reader) {
    if (reader.has(Capability::LedControl))
        return;
    for (Control* control : gatedBy(f.ui, Capability::LedControl))
        control->setEnabled(false);
    f.ui.IgnoreHW->setEnabled(true);
}

void Connection::gateNoDevice(const FirmwareVersion& v) {
    if (v.major() >= 1)
        return;
    connectionFailed();
    f.dialogs.notice(noUsbDeviceMessage());
}

void Connection::disableWhatTheReaderLacks() {
    if (!connected_)
        return;
    const Capabilities reader = capabilities();
    for (const Gate& gate : gates(f.ui))
        if (gate.capability != Capability::Addressing && !reader.has(gate.capability))
            for (Control* control : gate.controls)
                control->setEnabled(false);
    // ProxPro serial emulation exists on RS-232 readers only.
    if (f.ui.Option2->isChecked())
        f.ui.bPrxProEm->setEnabled(false);
}
