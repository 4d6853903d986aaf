#include "session/writing.h"

#include "model/fieldcaptions.h"
#include "model/formfields.h"
#include "model/formmodel.h"
#include "model/formstate.h"
#include "model/messages.h"
#include "reader/readerlibrary.h"
#include "session/changedetection.h"
#include "session/connection.h"
#include "session/errorreport.h"
#include "session/outgoingrecords.h"
#include "session/reading.h"

using formfields::value;

namespace {

const QString kResetTitle = QStringLiteral("Reset Velcon USB Device Parameters");

} // namespace

void Writing::connectHandlers() {
    ui_.Command2->onClick([this] { write(); });
    ui_.Command4->onClick([this] { resetToFactorySettings(); });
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
        messages_.notice(QStringLiteral("%1 holds \"%2\", which is not a time in milliseconds "
                                        "from -32768 to 32767. Nothing was written to the reader.")
                             .arg(name, field.text));
    else
        messages_.notice(QStringLiteral("%1 holds \"%2\", which is not a number from -32768 to "
                                        "32767: the reader would store another number. Nothing "
                                        "was written to the reader.")
                             .arg(name, field.text));
    return false;
}

// After a Read in which a record could not be fetched, the form shows zeros for it:
// writing them would replace the reader's own values.
bool Writing::formShowsTheReader() {
    const QString& record = state_.unreadRecord;
    if (record.isEmpty())
        return true;
    messages_.notice(QStringLiteral("The reader's %1 record could not be read, so the form does "
                                    "not show what the reader holds. Nothing was written to the "
                                    "reader. Read the reader again before writing.")
                         .arg(record));
    return false;
}

// The active reader's address: its LuidList item, or its index when it has none.
qint16 Writing::activeAddress(qint16 index) {
    if (index >= 0 && index < ui_.LuidList->count())
        if (const auto address = numbertext::strictValue16(ui_.LuidList->itemText(index)))
            return *address;
    return index;
}

// A new address in LuidEntry (0 to 15) goes to the active reader; 16 and above stay
// in the field, unwritten.
bool Writing::assignNewAddress(int readerCount, qint16& address) {
    for (int i = 0; i < readerCount; ++i) {
        if (i >= ui_.LuidList->count())
            break;
        const QString entry = ui_.LuidEntry->text();
        if (value(ui_.LuidEntry) == ui_.LuidList->itemData(i).toInt())
            continue;
        // Rounded before the range check: "15.6" is address 16, which is not written.
        const double wanted = numbertext::roundHalfEven(numbertext::leadingValue(entry));
        if (entry.isEmpty() || wanted < 0 || wanted > 15)
            continue;
        if (!lib_.SetLUID(static_cast<qint16>(wanted))) {
            errors_.report(QStringLiteral("SetLocalAddress"));
            return false;
        }
        address = static_cast<qint16>(wanted);
        ui_.LuidEntry->clear();
    }
    return true;
}

// A failing set call is reported with its reason and ends the write.
bool Writing::send(RecordId id, OutgoingRecords& records) {
    const readerparameters::RecordCalls& calls = readerparameters::calls(id);
    if ((lib_.*calls.set)(records[id]))
        return true;
    errors_.report(QString::fromUtf16(calls.setReason));
    return false;
}

// The records in the order the reader library expects them; a failing call ends it.
bool Writing::sendRecords(OutgoingRecords& records) {
    FormModel& ui = ui_;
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
    FormModel& ui = ui_;
    if (!send(RecordId::IdDisp, records))
        return false;
    const qint16 readers = lib_.GetDevCnt();
    formfields::setNumber(ui.DevCnt, readers);
    // A connection has at least one reader, so a count of 0 is a failure. Without the count
    // a new address would silently not be assigned while the rest is stored: end instead.
    if (readers == 0) {
        errors_.report(QStringLiteral("GetDevCnt"));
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
    if (!lib_.ReadCfg())
        errors_.report(QStringLiteral("ReadCfg"));
}

bool Writing::store() {
    if (lib_.WriteCfg())
        return true;
    errors_.report(QStringLiteral("WriteCfg"));
    return false;
}

// The reader takes a new address at once, not at WriteCfg: a write that ends after it
// gives the reader its old address back, so that it keeps its old configuration whole,
// and the field offers the new address again.
void Writing::restoreAddress(qint16 previousAddress, const QString& addressEntry) {
    if (!lib_.SetLUID(previousAddress))
        errors_.report(QStringLiteral("SetLocalAddress"));
    ui_.LuidEntry->setText(addressEntry);
}

// The reader written stays active, also when another reader shares its address.
void Writing::rereadActiveReader(qint16 address, int writtenIndex) {
    const int count = reading_.enumerateReaders(false);
    const int i = reading_.indexOfReader(address, writtenIndex, count);
    if (i < 0 || i >= ui_.LuidList->count())
        return;
    lib_.SetActDev(static_cast<qint16>(i));
    lib_.ReadCfg();
    reading_.copyReaderIntoForm();
    ui_.LuidList->setCurrentIndex(i);
}

Writing::Outcome Writing::write() {
    FormModel& ui = ui_;
    changes_.compare();
    if (!ui_.isConnected()) {
        messages_.notice(QStringLiteral("Not connected!"));
        return Outcome::NotConnected;
    }
    const int writtenIndex = lib_.GetActDev();
    qint16 address = activeAddress(writtenIndex);
    if (ui.ConfigChanged->state() != 1)
        return Outcome::Unchanged;
    OutgoingRecords records = outgoingRecords(ui_);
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

void Writing::resetToFactorySettings() {
    if (!messages_.askYesNo(QStringLiteral("This will reset all parameters in the device to their "
                                           "factory default settings.  Do you want to continue ?"),
                            kResetTitle))
        return;
    // A reset that did not happen must not pass for one: the reader still holds its own
    // settings, which the Read then shows, and the model question has nothing to mend.
    const bool reset = lib_.ResetFactoryDflts() != 0;
    if (!reset)
        errors_.report(QStringLiteral("ResetFactoryDflts"));
    reading_.read();
    if (!reset)
        return;
    // Readers of these models, firmware 2, ship with inverted Wiegand data.
    const std::optional<FirmwareVersion> firmware = connection_.shownFirmware();
    if (firmware && firmware->major() == 2 &&
        messages_.askYesNo(QStringLiteral("Please see label on bottom of reader. Please answer YES "
                                          "if you are using a TQ-9xxx or HVN-LMQT-U reader."),
                           kResetTitle))
        ui_.bWiegInvData->setState(1);
}
