#include "session/connection.h"

#include "model/capabilitygates.h"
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

using formfields::value;

void Connection::connectHandlers() {
    model_.CheckCnct->onChange([this] { autoConnectChanged(); });
    model_.CheckCnct232->onChange([this] { rs232ConnectChanged(); });
    model_.ChangeReader->onClick([this] { changeReader(); });
}

// Shows that no reader answers: neither kind ticked, the frame disabled.
void Connection::connectionFailed() {
    model_.DeviceFound->setEnabled(false);
    model_.rs232Option->setAutoExclusive(false);
    model_.usbOption->setAutoExclusive(false);
    model_.rs232Option->setChecked(false);
    model_.usbOption->setChecked(false);
    model_.rs232Option->setAutoExclusive(true);
    model_.usbOption->setAutoExclusive(true);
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
    if (!model_.isConnected())
        runLock_.release();
}

void Connection::autoConnectChanged() {
    errors_.report(QStringLiteral("Ok"));
    if (!model_.CheckCnct->isChecked()) {
        if (!lib_.USBDisconnect())
            errors_.report(QStringLiteral("USBDisconnect"));
        showFirmware(std::nullopt);
        connected_.reset();
        releaseRunLockWhenDisconnected();
        return;
    }
    if (!takeRunLock(model_.CheckCnct))
        return;
    model_.CheckCnct232->setState(0);

    qint32 versionWord = 0;
    const bool connected = lib_.USBConnect(versionWord);
    if (!connected) {
        errors_.report(QStringLiteral("USB Connect"));
        connectionFailed();
        model_.CheckCnct->setState(0);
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
                                           QByteArray::number(value(model_.ComMin)) + "\r\n" +
                                               QByteArray::number(value(model_.ComMax)) + "\r\n");
    // The search goes on; the technician learns that the next start will not know the range.
    if (!failure.isEmpty())
        messages_.notice(
            QStringLiteral("Could not save the RS-232 search range to %1: %2")
                .arg(QFileInfo(Startup::searchRangeFileName()).absoluteFilePath(), failure));
}

// Searches the COM ports from ComMin to ComMax, or ComMin alone when ComMax is 0.
bool Connection::searchRs232(qint32& versionWord) {
    const qint16 first = value(model_.ComMin);
    const qint16 last = value(model_.ComMax);
    // A negative port number names no port: nothing is tried.
    if (first < 0 || last < 0)
        return false;
    if (last == 0) {
        const auto port = numbertext::strictValue16(model_.ComMin->text());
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
    model_.CPort->clear();
    if (!model_.CheckCnct232->isChecked()) {
        if (!lib_.ComDisconnect())
            errors_.report(QStringLiteral("COMDisconnect"));
        lib_.USBDisconnect();
        showFirmware(std::nullopt);
        connected_.reset();
        releaseRunLockWhenDisconnected();
        return;
    }
    if (!takeRunLock(model_.CheckCnct232))
        return;
    model_.CheckCnct->setState(0);
    lib_.SetDevTypeSrch(1);

    if (value(model_.ComMin) == 0) {
        messages_.notice(QStringLiteral("Must enter COM port!"));
        model_.CheckCnct232->setState(0);
        return;
    }
    qint32 versionWord = 0;
    const bool connected = searchRs232(versionWord);
    if (!connected) {
        errors_.report(QStringLiteral("COM Connect"));
        connectionFailed();
        if (!lib_.ComDisconnect())
            errors_.report(QStringLiteral("COMDisconnect"));
        model_.CheckCnct232->setState(0);
        messages_.notice(QStringLiteral(
            "No RS-232 device found, please make sure reader is attached and powered!"));
    }
    gateAfterConnecting(connected, versionWord);

    if (lib_.ReadCfg() || lib_.ReadCfg())
        reading_.read();
    else
        errors_.report(QStringLiteral("ReadCfg"));
}

ReaderChange Connection::changeReader() {
    if (!lib_.SetActDev(static_cast<qint16>(model_.LuidList->currentIndex()))) {
        // The old reader stays active and the form keeps what it shows, edits included.
        ReaderChange refused;
        refused.notMadeActive = errors_.report(QStringLiteral("SetActDev"));
        formfields::selectPosition(model_.LuidList, lib_.GetActDev());
        return refused;
    }
    if (!lib_.ReadCfg())
        errors_.report(QStringLiteral("ReadCfg"));
    if (const qint16 word = lib_.GetDID(); word != 0) {
        const FirmwareVersion version = FirmwareVersion::fromWord(word);
        showFirmware(version);
        connected_ = version;
        capabilitygates::switchGates(model_, capabilities(),
                                     capabilitygates::Occasion::ReaderChanged);
        gateNoDevice(version);
        if (!lib_.ReadCfg())
            errors_.report(QStringLiteral("ReadCfg"));
        else
            reading_.read();
    }
    ReaderChange changed;
    changed.read = reading_.copyReaderIntoForm();
    // A reader just read counts as unchanged.
    model_.ConfigChanged->setState(0);
    return changed;
}

ReaderSelection Connection::selectReader(int index) {
    using Status = ReaderSelection::Status;
    const qsizetype mark = errors_.failureMark();
    const auto failed = [&](Status status) {
        ReaderSelection selection(status);
        const QList<LibraryFailure> failures = errors_.failuresSince(mark);
        if (!failures.isEmpty())
            selection.failure = failures.first();
        return selection;
    };
    // The Read lists the readers afresh when the reader list misses some (a failed read at
    // connecting leaves it empty).
    if (index >= model_.LuidList->count())
        reading_.read();
    if (index < 0 || index >= model_.LuidList->count())
        return failed(Status::NotListed);
    model_.LuidList->setCurrentIndex(index);
    const qsizetype changing = errors_.failureMark();
    const ReaderChange change = changeReader();
    if (lib_.GetActDev() != index)
        return failed(Status::NotMadeActive);
    const QList<LibraryFailure> changeFailures = errors_.failuresSince(changing);
    const bool fetched =
        std::none_of(changeFailures.begin(), changeFailures.end(),
                     [](const LibraryFailure& failure) { return failure.function == u"ReadCfg"; });
    ReaderSelection selection = !fetched ? failed(Status::NotFetched)
                                : change.read.status == ReadOutcome::Status::RecordNotRead
                                    ? failed(Status::NotRead)
                                    : ReaderSelection(Status::Selected);
    selection.read = change.read;
    selection.listedAddress = model_.LuidList->itemData(index).toInt();
    return selection;
}

// Shows the firmware version of the reader just connected and switches the options by
// it; after a failed connection every digit counts as 0.
void Connection::gateAfterConnecting(bool connected, qint32 versionWord) {
    connected_.reset();
    if (connected) {
        const FirmwareVersion version = FirmwareVersion::fromWord(versionWord);
        showFirmware(version);
        connected_ = version;
    }
    capabilitygates::switchGates(model_, capabilities(),
                                 connected ? capabilitygates::Occasion::Connected
                                           : capabilitygates::Occasion::ConnectionFailed);
}

Capabilities Connection::capabilities() const {
    return Capabilities::of(connected_);
}

void Connection::showFirmware(const std::optional<FirmwareVersion>& version) {
    if (version)
        model_.Text1->setText(version->text());
    else
        model_.Text1->clear();
    shown_ = version;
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
    capabilitygates::switchGates(model_, capabilities(), capabilitygates::Occasion::QuietModeOff);
    // ProxPro serial emulation exists on RS-232 readers only.
    if (model_.usbOption->isChecked())
        model_.bPrxProEm->setEnabled(false);
}
