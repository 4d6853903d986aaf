#include "core/writing.h"

#include "core/form.h"
#include "core/formfields.h"
#include "core/readerlibrary.h"
#include "ui/dialogs.h"
#include "ui_frmmain.h"

using formfields::isTicked;
using formfields::value;

namespace {

// A box that must be ticked (state 1) for its flag to be sent as 1.
qint16 flag(const FlagCheckBox* box) {
    return isTicked(box) ? 1 : 0;
}
qint16 state(const FlagCheckBox* box) {
    return static_cast<qint16>(box->state());
}

int countChosen(const QComboBox* first, const QComboBox* second, const QComboBox* third) {
    if (first->currentIndex() <= 0)
        return 0;
    int count = 1;
    if (second->currentIndex() > 0)
        count = 2;
    if (third->currentIndex() > 0)
        count = 3;
    return count;
}

const QString kResetTitle = QStringLiteral("Reset Velcon USB Device Parameters");

} // namespace

void Writing::connectHandlers() {
    QObject::connect(f.ui.Command2, &QPushButton::clicked, [this] { Command2_Click(); });
    QObject::connect(f.ui.Command4, &QPushButton::clicked, [this] { Command4_Click(); });
}

int Writing::leadingCount() const {
    return countChosen(f.ui.Combo3, f.ui.Combo4, f.ui.Combo7);
}
int Writing::trailingCount() const {
    return countChosen(f.ui.Combo8, f.ui.Combo9, f.ui.Combo10);
}

double Writing::firmwareVersionNumber() const {
    const QString text = f.ui.Text1->text();
    return numbertext::leadingValue(text.mid(5, 2) + text.mid(8, 1));
}

// The time fields must each be one number that fits the reader's 16 bits: sending
// anything else would put another field's value into the reader.
bool Writing::timeFieldsAreValid() {
    const std::pair<QLineEdit*, QString> timeFields[] = {
        {f.ui.iBitStrmTO, QStringLiteral("Bit-stream time-out")},
        {f.ui.iIDHoldTO, QStringLiteral("Data is valid for")},
        {f.ui.iIDLockOutTm, QStringLiteral("Lock-out time for repetitive reads")},
        {f.ui.iUSBKeyPrsTm, QStringLiteral("Inter-key 'Press' time")},
        {f.ui.iUSBKeyRlsTm, QStringLiteral("Inter-key 'Release' time")}};
    for (const auto& [field, caption] : timeFields) {
        if (formfields::timeValue(field))
            continue;
        f.dialogs.notice(QStringLiteral("\"%1\" holds \"%2\", which is not a time in milliseconds "
                                        "from -32768 to 32767. Nothing was written to the reader.")
                             .arg(caption, field->text()));
        return false;
    }
    return true;
}

// After a Read in which a record could not be fetched, the form shows zeros for it:
// writing them would replace the reader's own values.
bool Writing::formShowsTheReader() {
    const QString& record = f.state.UnreadRecord;
    if (record.isEmpty())
        return true;
    f.dialogs.notice(QStringLiteral("The reader's %1 record could not be read, so the form does "
                                    "not show what the reader holds. Nothing was written to the "
                                    "reader. Read the reader again before writing.")
                         .arg(record));
    return false;
}

// The active reader's address: its LuidList item, or its index when it has none.
qint16 Writing::activeAddress() {
    const qint16 index = f.lib.GetActDev();
    if (index >= 0 && index < f.ui.LuidList->count())
        if (const auto address = numbertext::strictValue16(f.ui.LuidList->itemText(index)))
            return *address;
    return index;
}

// A new address in LuidEntry (0 to 15) goes to the active reader; 16 and above stay
// in the field, unwritten.
bool Writing::assignNewAddress(int readerCount, qint16& address) {
    for (int i = 0; i < readerCount; ++i) {
        if (i >= f.ui.LuidList->count())
            break;
        const QString entry = f.ui.LuidEntry->text();
        if (value(f.ui.LuidEntry) == f.ui.LuidList->itemData(i).toInt())
            continue;
        // Rounded before the range check: "15.6" is address 16, which is not written.
        const double wanted = numbertext::roundHalfEven(numbertext::leadingValue(entry));
        if (entry.isEmpty() || wanted < 0 || wanted > 15)
            continue;
        if (!f.lib.SetLUID(static_cast<qint16>(wanted))) {
            f.errors.ErReason(QStringLiteral("SetLocalAddress"));
            return false;
        }
        address = static_cast<qint16>(wanted);
        f.ui.LuidEntry->clear();
    }
    return true;
}

// A failing set call is reported with its reason and ends the write.
bool Writing::send(qint16 (ReaderLibrary::*set)(Record&), Record& record, const QString& reason) {
    if ((f.lib.*set)(record))
        return true;
    f.errors.ErReason(reason);
    return false;
}

// The records in the order the reader library expects them; a failing call ends it.
bool Writing::sendRecords() {
    Ui::frmMain& ui = f.ui;
    Record led;
    led.set(0, state(ui.bAppCtrlsLED));
    if (isTicked(ui.bAppCtrlsLED)) {
        led.set(2, state(ui.iRedLEDState));
        led.set(4, state(ui.iGrnLEDState));
    }
    if (!send(&ReaderLibrary::SetLEDCtrl, led, QStringLiteral("SetLED Ctrls")))
        return false;

    const int leading = leadingCount();
    const int trailing = trailingCount();
    Record flags2;
    flags2.set(0, leading > 0 ? 1 : 0);
    flags2.set(2, flag(ui.bDspHex));
    flags2.set(4, flag(ui.bWiegInvData));
    flags2.set(6, flag(ui.IgnoreHW));
    flags2.set(8, flag(ui.bRevWiegBits));
    flags2.set(10, flag(ui.bBeepID));
    flags2.set(12, flag(ui.bRevBytes));
    if (!send(&ReaderLibrary::SetFlags2, flags2, QStringLiteral("SetFlags2")))
        return false;

    formfields::setNumber(ui.iLeadChrCnt, leading);
    Record idDisp2;
    idDisp2.set(0, numbertext::strictValue16(ui.iLeadChrCnt->text()).value_or(0));
    idDisp2.set(2, value(ui.iLeadChr0));
    idDisp2.set(4, value(ui.iLeadChr1));
    idDisp2.set(6, value(ui.iLeadChr2));
    idDisp2.set(8, value(ui.iCrdGnChr0));
    idDisp2.set(10, value(ui.iCrdGnChr1));

    // "Fac Hex" sets the special format and its facility flag together; the ID flag is
    // never sent.
    const qint16 facHex = ui.bSndSFFC->state() != 0 ? 1 : 0;
    Record flags3;
    flags3.set(0, state(ui.bUseNumKP));
    flags3.set(2, facHex);
    flags3.set(4, facHex);
    flags3.set(8, state(ui.bPrxProEm));
    flags3.set(10, state(ui.bUse64Bit));
    if (!send(&ReaderLibrary::SetFlags3, flags3, QStringLiteral("SetFlags3")))
        return false;

    formfields::setNumber(ui.iTrailChrCnt, trailing);
    Record idDisp3;
    idDisp3.set(0, numbertext::strictValue16(ui.iTrailChrCnt->text()).value_or(0));
    idDisp3.set(2, value(ui.iTrailChr0));
    idDisp3.set(4, value(ui.iTrailChr1));
    idDisp3.set(6, value(ui.iTrailChr2));
    if (!send(&ReaderLibrary::SetIDDispParms3, idDisp3, QStringLiteral("SetIDDispParms3")))
        return false;
    if (!send(&ReaderLibrary::SetIDDispParms2, idDisp2, QStringLiteral("SetIDDispParms2")))
        return false;

    Record idBits;
    idBits.set(0, value(ui.iLeadParityBitCnt));
    idBits.set(2, value(ui.iTrailParityBitCnt));
    idBits.set(4, value(ui.iIDBitCnt));
    idBits.set(6, value(ui.iTotalBitCnt));
    if (!send(&ReaderLibrary::SetIDBitCnts, idBits, QStringLiteral("SetIDBitCnts")))
        return false;

    Record flags;
    int offset = 0;
    for (const FlagCheckBox* box :
         {ui.bFixLenDsp, ui.bFrcBitCntEx, ui.bStripFac, ui.bSndFac, ui.bUseDelFac2Id,
          ui.bNoUseELChar, ui.bSndOnRx, ui.bHaltKBSnd}) {
        flags.set(offset, state(box));
        offset += 2;
    }
    if (!send(&ReaderLibrary::SetFlags, flags, QStringLiteral("SetFlags")))
        return false;

    Record time; // the time fields were checked before anything was sent
    offset = 0;
    for (const QLineEdit* field :
         {ui.iBitStrmTO, ui.iIDHoldTO, ui.iIDLockOutTm, ui.iUSBKeyPrsTm, ui.iUSBKeyRlsTm}) {
        time.set(offset, formfields::timeValue(field).value_or(0));
        offset += 2;
    }
    time.set(14, value(ui.iTPCfgFlg3));
    if (!send(&ReaderLibrary::SetTimeParms, time, QStringLiteral("SetTimeParms")))
        return false;
    return true;
}

// Everything the write sends, in the order the reader library expects it, then the store
// into permanent memory; false at the first failure, which has been reported.
bool Writing::sendAndStore(qint16& address) {
    Ui::frmMain& ui = f.ui;
    Record idDisp;
    idDisp.set(0, value(ui.iFACIDDelim));
    idDisp.set(2, value(ui.iELDelim));
    idDisp.set(4, value(ui.iIDDispLen));
    idDisp.set(6, value(ui.iFACDispLen));
    if (!send(&ReaderLibrary::SetIDDispParms, idDisp, QStringLiteral("SetIDDispParms")))
        return false;
    const qint16 readers = f.lib.GetDevCnt();
    formfields::setNumber(ui.DevCnt, readers);
    // A connection has at least one reader, so a count of 0 is a failure. Without the count
    // a new address would silently not be assigned while the rest is stored: end instead.
    if (readers == 0) {
        f.errors.ErReason(QStringLiteral("GetDevCnt"));
        if (!ui.LuidEntry->text().isEmpty())
            return false;
    }
    return assignNewAddress(value(ui.DevCnt), address) && sendRecords() && store();
}

// The library's copy still holds the records set before the failure. Read from the reader
// again, the copy is what the reader holds, and the change detection compares the form with
// that: otherwise the edits already set would count as written, and the next Write would
// find nothing to write.
void Writing::discardUnstoredRecords() {
    if (!f.lib.ReadCfg())
        f.errors.ErReason(QStringLiteral("ReadCfg"));
}

bool Writing::store() {
    if (f.lib.WriteCfg())
        return true;
    f.errors.ErReason(QStringLiteral("WriteCfg"));
    return false;
}

// The reader takes a new address at once, not at WriteCfg: a write that ends after it
// gives the reader its old address back, so that it keeps its old configuration whole,
// and the field offers the new address again.
void Writing::restoreAddress(qint16 previousAddress, const QString& addressEntry) {
    if (!f.lib.SetLUID(previousAddress))
        f.errors.ErReason(QStringLiteral("SetLocalAddress"));
    f.ui.LuidEntry->setText(addressEntry);
}

void Writing::rereadActiveReader(qint16 address) {
    const int count = f.reading.enumerateReaders(false);
    for (int i = 0; i < count && i < f.ui.LuidList->count(); ++i)
        if (f.ui.LuidList->itemData(i).toInt() == address) {
            f.lib.SetActDev(static_cast<qint16>(i));
            f.lib.ReadCfg();
            f.reading.readcfg2();
            f.ui.LuidList->setCurrentIndex(i);
        }
}

Writing::Outcome Writing::WriteConfig() {
    Ui::frmMain& ui = f.ui;
    f.changes.CheckUpdate();
    if (!f.isConnected()) {
        f.dialogs.notice(QStringLiteral("Not connected!"));
        return Outcome::NotConnected;
    }
    qint16 address = activeAddress();
    if (ui.ConfigChanged->state() != 1)
        return Outcome::Unchanged;
    if (!formShowsTheReader() || !timeFieldsAreValid())
        return Outcome::Refused;

    const qint16 previousAddress = address;
    const QString addressEntry = ui.LuidEntry->text();
    if (!sendAndStore(address)) {
        if (address != previousAddress)
            restoreAddress(previousAddress, addressEntry);
        discardUnstoredRecords();
        return Outcome::Failed;
    }
    ui.ConfigChanged->setState(0);
    rereadActiveReader(address);
    return Outcome::Written;
}

void Writing::Command4_Click() {
    if (!f.dialogs.askYesNo(QStringLiteral("This will reset all parameters in the device to their "
                                           "factory default settings.  Do you want to continue ?"),
                            kResetTitle))
        return;
    // A reset that did not happen must not pass for one: the reader still holds its own
    // settings, which the Read then shows, and the model question has nothing to mend.
    const bool reset = f.lib.ResetFactoryDflts() != 0;
    if (!reset)
        f.errors.ErReason(QStringLiteral("ResetFactoryDflts"));
    f.reading.Command3_Click();
    if (!reset)
        return;
    const double version = firmwareVersionNumber();
    // Readers of these models ship with inverted Wiegand data.
    if (version > 1.9 && version < 3 &&
        f.dialogs.askYesNo(QStringLiteral("Please see label on bottom of reader. Please answer YES "
                                          "if you are using a TQ-9xxx or HVN-LMQT-U reader."),
                           kResetTitle))
        f.ui.bWiegInvData->setState(1);
}
