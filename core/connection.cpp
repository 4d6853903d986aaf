#include "core/connection.h"

#include "core/formcore.h"
#include "core/formfields.h"
#include "core/formmodel.h"
#include "core/messages.h"
#include "core/readerlibrary.h"
#include "core/startup.h"
#include "core/textfile.h"

#include <QFileInfo>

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
        f.ui.Text1->clear();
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
        f.ui.Text1->clear();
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
        f.ui.Text1->setText(version.text());
        connected_ = version;
        gateLedForChangedReader(version);
        gateAddressing(version);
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

// Shows the firmware version of the reader just connected and switches the options by
// it; after a failed connection every digit counts as 0.
void Connection::gateAfterConnecting(bool connected, qint32 versionWord) {
    FirmwareVersion version;
    connected_.reset();
    if (connected) {
        version = FirmwareVersion::fromWord(versionWord);
        f.ui.Text1->setText(version.text());
        connected_ = version;
        gateByFirmware(version);
    }
    gateLedAndKeypad(version);
    gateAddressing(version);
}

void Connection::gateByFirmware(const FirmwareVersion& v) {
    const bool from5 = v.major() >= 5;
    for (Control* w : std::initializer_list<Control*>{f.ui.bSndSFFC, f.ui.Combo7, f.ui.Combo8,
                                                      f.ui.Combo9, f.ui.Combo10, f.ui.bRevBytes})
        w->setEnabled(from5);
    // 64-bit arithmetic came with firmware 5.6 and stayed in every later version.
    f.ui.bUse64Bit->setEnabled(!v.isBelow(5, 6));
}

// A later successful connection to a newer reader enables again what an earlier
// failed one (digits 0) disabled.
void Connection::gateLedAndKeypad(const FirmwareVersion& v) {
    const bool from21 = !v.isBelow(2, 1);
    for (Control* w : std::initializer_list<Control*>{f.ui.bAppCtrlsLED, f.ui.iRedLEDState,
                                                      f.ui.iGrnLEDState, f.ui.bUseNumKP})
        w->setEnabled(from21);
}

void Connection::gateAddressing(const FirmwareVersion& v) {
    const bool from2 = v.major() >= 2;
    f.ui.LuidEntry->setEnabled(from2);
    f.ui.LuidList->setEnabled(from2);
    if (!from2) {
        f.ui.bWiegInvData->setEnabled(true);
        f.ui.IgnoreHW->setEnabled(true);
    }
}

void Connection::gateLedForChangedReader(const FirmwareVersion& v) {
    if (!v.isBelow(2, 1))
        return;
    f.ui.bAppCtrlsLED->setEnabled(false);
    f.ui.iRedLEDState->setEnabled(false);
    f.ui.iGrnLEDState->setEnabled(false);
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
    FormModel& ui = f.ui;
    const std::initializer_list<Control*> gated{
        ui.bSndSFFC,  ui.Combo7,       ui.Combo8,       ui.Combo9,       ui.Combo10,  ui.bRevBytes,
        ui.bUse64Bit, ui.bAppCtrlsLED, ui.iRedLEDState, ui.iGrnLEDState, ui.bUseNumKP};
    std::vector<bool> wasEnabled;
    for (const Control* w : gated)
        wasEnabled.push_back(w->isEnabled());
    gateByFirmware(*connected_);
    gateLedAndKeypad(*connected_);
    auto before = wasEnabled.cbegin();
    for (Control* w : gated)
        if (!*before++)
            w->setEnabled(false);
    // ProxPro serial emulation exists on RS-232 readers only.
    if (ui.Option2->isChecked())
        ui.bPrxProEm->setEnabled(false);
}
