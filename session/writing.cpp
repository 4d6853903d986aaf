#include "session/writing.h"

#include "form/formcore.h"
#include "model/fieldcaptions.h"
#include "model/formfields.h"
#include "model/formmodel.h"
#include "model/messages.h"
#include "reader/readerlibrary.h"
#include "session/outgoingrecords.h"

using formfields::value;

namespace {

const QString kResetTitle = QStringLiteral("Reset Velcon USB Device Parameters");

} // namespace

void Writing::connectHandlers() {
    f.ui.Command2->onClick([this] { Command2_Click(); });
    f.ui.Command4->onClick([this] { Command4_Click(); });
}

// A field the write would send as another number is refused, and named: the time fields
// would otherwise take another field's value, a code of "70000" or "\"45" would reach the
// reader as 0.
bool Writing::fieldsAreSendable(const OutgoingRecords& records) {
    if (records.unsendable.isEmpty())
        return true;
    const UnsendableField& field = records.unsendable.first();
    const QString name = fieldcaptions::named(field.name, field.caption);
    if (field.isTime)
        f.dialogs.notice(QStringLiteral("%1 holds \"%2\", which is not a time in milliseconds "
                                        "from -32768 to 32767. Nothing was written to the reader.")
                             .arg(name, field.text));
    else
        f.dialogs.notice(QStringLiteral("%1 holds \"%2\", which is not a number from -32768 to "
                                        "32767: the reader would store another number. Nothing "
                                        "was written to the reader.")
                             .arg(name, field.text));
    return false;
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
qint16 Writing::activeAddress(qint16 index) {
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
bool Writing::send(RecordId id, OutgoingRecords& records) {
    const readerparameters::RecordCalls& calls = readerparameters::calls(id);
    if ((f.lib.*calls.set)(records[id]))
        return true;
    f.errors.ErReason(QString::fromUtf16(calls.setReason));
    return false;
}

// The records in the order the reader library expects them; a failing call ends it.
bool Writing::sendRecords(OutgoingRecords& records) {
    FormModel& ui = f.ui;
    if (!send(RecordId::Led, records) || !send(RecordId::Flags2, records))
        return false;
    formfields::setNumber(ui.iLeadChrCnt, records.leadingCount);
    if (!send(RecordId::Flags3, records))
        return false;
    formfields::setNumber(ui.iTrailChrCnt, records.trailingCount);
    for (const RecordId id :
         {RecordId::IdDisp3, RecordId::IdDisp2, RecordId::IdBits, RecordId::Flags, RecordId::Time})
        if (!send(id, records))
            return false;
    return true;
}

// Everything the write sends, in the order the reader library expects it, then the store
// into permanent memory; false at the first failure, which has been reported.
bool Writing::sendAndStore(OutgoingRecords& records, qint16& address) {
    FormModel& ui = f.ui;
    if (!send(RecordId::IdDisp, records))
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
    return assignNewAddress(value(ui.DevCnt), address) && sendRecords(records) && store();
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

// The reader written stays active, also when another reader shares its address.
void Writing::rereadActiveReader(qint16 address, int writtenIndex) {
    const int count = f.reading.enumerateReaders(false);
    const int i = f.reading.indexOfReader(address, writtenIndex, count);
    if (i < 0 || i >= f.ui.LuidList->count())
        return;
    f.lib.SetActDev(static_cast<qint16>(i));
    f.lib.ReadCfg();
    f.reading.readcfg2();
    f.ui.LuidList->setCurrentIndex(i);
}

Writing::Outcome Writing::WriteConfig() {
    FormModel& ui = f.ui;
    f.changes.CheckUpdate();
    if (!f.isConnected()) {
        f.dialogs.notice(QStringLiteral("Not connected!"));
        return Outcome::NotConnected;
    }
    const int writtenIndex = f.lib.GetActDev();
    qint16 address = activeAddress(writtenIndex);
    if (ui.ConfigChanged->state() != 1)
        return Outcome::Unchanged;
    OutgoingRecords records = outgoingRecords(f);
    if (!formShowsTheReader() || !fieldsAreSendable(records))
        return Outcome::Refused;

    const qint16 previousAddress = address;
    const QString addressEntry = ui.LuidEntry->text();
    if (!sendAndStore(records, address)) {
        if (address != previousAddress)
            restoreAddress(previousAddress, addressEntry);
        discardUnstoredRecords();
        return Outcome::Failed;
    }
    ui.ConfigChanged->setState(0);
    rereadActiveReader(address, writtenIndex);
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
    // Readers of these models, firmware 2, ship with inverted Wiegand data.
    const std::optional<FirmwareVersion> firmware = f.connection.shownFirmware();
    if (firmware && firmware->major() == 2 &&
        f.dialogs.askYesNo(QStringLiteral("Please see label on bottom of reader. Please answer YES "
                                          "if you are using a TQ-9xxx or HVN-LMQT-U reader."),
                           kResetTitle))
        f.ui.bWiegInvData->setState(1);
}
