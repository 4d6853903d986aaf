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
    model_.Command2->onClick([this] { write(); });
    model_.Command4->onClick([this] { resetToFactorySettings(); });
}

QString WriteRefusal::text() const {
    // After a Read in which a record could not be fetched, the form shows zeros for it:
    // writing them would replace the reader's own values.
    if (!unreadRecord.isEmpty())
        return QStringLiteral("The reader's %1 record could not be read, so the form does not "
                              "show what the reader holds. Nothing was written to the reader. "
                              "Read the reader again before writing.")
            .arg(unreadRecord);
    // A field the write would send as another number: the time fields would otherwise take
    // another field's value, a code of "70000" or "\"45" would reach the reader as 0.
    const QString name = fieldcaptions::named(field.name, field.caption);
    if (field.isTime)
        return QStringLiteral("%1 holds \"%2\", which is not a time in milliseconds from -32768 "
                              "to 32767. Nothing was written to the reader.")
            .arg(name, field.text);
    return QStringLiteral("%1 holds \"%2\", which is not a number from -32768 to 32767: the "
                          "reader would store another number. Nothing was written to the reader.")
        .arg(name, field.text);
}

std::optional<WriteRefusal> Writing::refusal(const OutgoingRecords& records) const {
    WriteRefusal refusal;
    if (!state_.unreadRecord.isEmpty())
        refusal.unreadRecord = state_.unreadRecord;
    else if (!records.unsendable.isEmpty())
        refusal.field = records.unsendable.first();
    else
        return std::nullopt;
    return refusal;
}

void Writing::fail(const QString& reason) {
    lastFailure_ = errors_.report(reason);
}

// The active reader's address: its LuidList item, or its index when it has none.
qint16 Writing::activeAddress(qint16 index) {
    if (index >= 0 && index < model_.LuidList->count())
        if (const auto address = numbertext::strictValue16(model_.LuidList->itemText(index)))
            return *address;
    return index;
}

// A new address in LuidEntry (0 to 15) goes to the active reader; 16 and above stay
// in the field, unwritten.
bool Writing::assignNewAddress(int readerCount, qint16& address) {
    for (int i = 0; i < readerCount; ++i) {
        if (i >= model_.LuidList->count())
            break;
        const QString entry = model_.LuidEntry->text();
        if (value(model_.LuidEntry) == model_.LuidList->itemData(i).toInt())
            continue;
        // Rounded before the range check: "15.6" is address 16, which is not written.
        const double wanted = numbertext::roundHalfEven(numbertext::leadingValue(entry));
        if (entry.isEmpty() || wanted < 0 || wanted > 15)
            continue;
        if (!lib_.SetLUID(static_cast<qint16>(wanted))) {
            fail(QStringLiteral("SetLocalAddress"));
            return false;
        }
        address = static_cast<qint16>(wanted);
        model_.LuidEntry->clear();
    }
    return true;
}

// A failing set call is reported with its reason and ends the write.
bool Writing::send(RecordId id, OutgoingRecords& records) {
    const readerparameters::RecordCalls& calls = readerparameters::calls(id);
    if ((lib_.*calls.set)(records[id]))
        return true;
    fail(readerparameters::literalText(calls.setReason));
    return false;
}

// The records in the order the reader library expects them; a failing call ends it.
bool Writing::sendRecords(OutgoingRecords& records) {
    FormModel& model = model_;
    if (!send(RecordId::Led, records) || !send(RecordId::Flags2, records))
        return false;
    formfields::setNumber(model.iLeadChrCnt, records.leadingCount);
    if (!send(RecordId::Flags3, records))
        return false;
    formfields::setNumber(model.iTrailChrCnt, records.trailingCount);
    for (const RecordId id :
         {RecordId::IdDisp3, RecordId::IdDisp2, RecordId::IdBits, RecordId::Flags, RecordId::Time})
        if (!send(id, records))
            return false;
    return true;
}

// Everything the write sends, in the order the reader library expects it, then the store
// into permanent memory; false at the first failure, which has been reported.
bool Writing::sendAndStore(OutgoingRecords& records, qint16& address) {
    FormModel& model = model_;
    if (!send(RecordId::IdDisp, records))
        return false;
    const qint16 readers = lib_.GetDevCnt();
    formfields::setNumber(model.DevCnt, readers);
    // A connection has at least one reader, so a count of 0 is a failure. Without the count
    // a new address would silently not be assigned while the rest is stored: end instead.
    if (readers == 0) {
        fail(QStringLiteral("GetDevCnt"));
        if (!model.LuidEntry->text().isEmpty())
            return false;
    }
    return assignNewAddress(value(model.DevCnt), address) && sendRecords(records) && store();
}

// The library's copy still holds the records set before the failure. Read from the reader
// again, the copy is what the reader holds, and the change detection compares the form with
// that: otherwise the edits already set would count as written, and the next Write would
// find nothing to write.
void Writing::discardUnstoredRecords() {
    if (!lib_.ReadCfg())
        fail(QStringLiteral("ReadCfg"));
}

bool Writing::store() {
    if (lib_.WriteCfg())
        return true;
    fail(QStringLiteral("WriteCfg"));
    return false;
}

// The reader takes a new address at once, not at WriteCfg: a write that ends after it
// gives the reader its old address back, so that it keeps its old configuration whole,
// and the field offers the new address again.
void Writing::restoreAddress(qint16 previousAddress, const QString& addressEntry) {
    if (!lib_.SetLUID(previousAddress))
        fail(QStringLiteral("SetLocalAddress"));
    model_.LuidEntry->setText(addressEntry);
}

// The reader written stays active, also when another reader shares its address.
void Writing::rereadActiveReader(qint16 address, int writtenIndex) {
    const int count = reading_.enumerateReaders(false);
    const int i = reading_.indexOfReader(address, writtenIndex, count);
    if (i < 0 || i >= model_.LuidList->count())
        return;
    lib_.SetActDev(static_cast<qint16>(i));
    lib_.ReadCfg();
    reading_.copyReaderIntoForm();
    model_.LuidList->setCurrentIndex(i);
}

WriteOutcome Writing::write() {
    using Status = WriteOutcome::Status;
    FormModel& model = model_;
    lastFailure_.reset();
    changes_.compare();
    if (!model_.isConnected()) {
        messages_.notice(notConnectedMessage());
        return WriteOutcome(Status::NotConnected);
    }
    const int writtenIndex = lib_.GetActDev();
    qint16 address = activeAddress(writtenIndex);
    if (model.ConfigChanged->state() != 1)
        return WriteOutcome(Status::Unchanged);
    OutgoingRecords records = outgoingRecords(model_);
    if (std::optional<WriteRefusal> refused = refusal(records)) {
        messages_.notice(refused->text());
        return WriteOutcome(Status::Refused, std::move(*refused));
    }

    const qint16 previousAddress = address;
    const QString addressEntry = model.LuidEntry->text();
    if (!sendAndStore(records, address)) {
        const std::optional<LibraryFailure> ended = lastFailure_;
        if (address != previousAddress)
            restoreAddress(previousAddress, addressEntry);
        discardUnstoredRecords();
        return WriteOutcome(Status::Failed, ended);
    }
    model.ConfigChanged->setState(0);
    rereadActiveReader(address, writtenIndex);
    return WriteOutcome(Status::Written);
}

WriteOutcome Writing::assignAddress(int address) {
    model_.LuidEntry->setText(QString::number(address));
    return write();
}

ResetOutcome Writing::resetToFactorySettings() {
    using Status = ResetOutcome::Status;
    if (!messages_.askYesNo(QStringLiteral("This will reset all parameters in the device to their "
                                           "factory default settings.  Do you want to continue ?"),
                            kResetTitle))
        return ResetOutcome(Status::Declined);
    // A reset that did not happen must not pass for one: the reader still holds its own
    // settings, which the Read then shows, and the model question has nothing to mend.
    ResetOutcome outcome(Status::Reset);
    if (lib_.ResetFactoryDflts() == 0) {
        outcome.status = Status::Failed;
        outcome.failure = errors_.report(QStringLiteral("ResetFactoryDflts"));
    }
    outcome.read = reading_.read();
    if (outcome.status == Status::Failed)
        return outcome;
    // Readers of these models, firmware 2, ship with inverted Wiegand data.
    const std::optional<FirmwareVersion> firmware = connection_.shownFirmware();
    if (firmware && firmware->major() == 2 &&
        messages_.askYesNo(QStringLiteral("Please see label on bottom of reader. Please answer YES "
                                          "if you are using a TQ-9xxx or HVN-LMQT-U reader."),
                           kResetTitle))
        model_.bWiegInvData->setState(1);
    return outcome;
}
