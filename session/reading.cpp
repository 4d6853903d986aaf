#include "session/reading.h"

#include "model/dependentcontrols.h"
#include "model/fieldcaptions.h"
#include "model/formfields.h"
#include "model/formmodel.h"
#include "model/formstate.h"
#include "model/keystroketables.h"
#include "model/ledcontrol.h"
#include "model/messages.h"
#include "reader/readerlibrary.h"
#include "session/errorreport.h"

using formfields::setNumber;
using formfields::value;

void Reading::connectHandlers() {
    model_.Command3->onClick([this] { read(); });
}

ReadOutcome Reading::read() {
    const int activeIndex = lib_.GetActDev();
    const QString previousAddress = activeIndex >= 0 && activeIndex < model_.LuidList->count()
                                        ? model_.LuidList->itemText(activeIndex)
                                        : QString();
    if (!model_.isConnected()) {
        messages_.notice(QStringLiteral("Not connected!"));
        return ReadOutcome(ReadOutcome::Status::NotConnected);
    }
    const int count = enumerateReaders(true);
    // The reader that was active before stays active. No ReadCfg here: the library keeps
    // the records the enumeration read for each reader.
    std::optional<ReadOutcome> read;
    if (!previousAddress.isEmpty()) {
        const int index = indexOfReader(numbertext::value16(previousAddress), activeIndex, count);
        if (index >= 0) {
            if (!lib_.SetActDev(static_cast<qint16>(index)))
                errors_.report(QStringLiteral("SetActDev"));
            read = copyReaderIntoForm();
        }
    }
    // Without a previous reader, or when it is no longer attached (another reader, or
    // another kind of connection), whatever reader is active is read: the form must
    // never keep showing a reader that is gone.
    if (!read)
        read = copyReaderIntoForm();
    formfields::selectPosition(model_.LuidList, lib_.GetActDev());
    state_.beforeFirstRead = false;
    return *read;
}

// Readers may share an address (new readers all have the factory address): the reader at
// `preferred` keeps its turn when it has the address, so that the reader a person chose by
// its position stays the one shown; otherwise the first reader with the address. -1: none.
int Reading::indexOfReader(qint16 address, int preferred, int count) const {
    const auto hasAddress = [&](int i) {
        return i >= 0 && i < count && i < FormState::kTrackedReaders &&
               state_.readerAddresses[static_cast<std::size_t>(i)] == address;
    };
    if (hasAddress(preferred))
        return preferred;
    for (int i = 0; i < count; ++i)
        if (hasAddress(i))
            return i;
    return -1;
}

// A connection has at least one reader, so a count of 0 is a failure. A reader that
// cannot be selected or read would be listed with another reader's address: each is
// reported, so that a wrong list never passes for the attached readers.
int Reading::enumerateReaders(bool keepListWhenNone) {
    const qint16 readers = lib_.GetDevCnt();
    if (readers == 0)
        errors_.report(QStringLiteral("GetDevCnt"));
    setNumber(model_.DevCnt, readers);
    const int count = value(model_.DevCnt);
    if (count <= 0 && keepListWhenNone)
        return count;
    model_.LuidList->clear();
    for (int i = 0; i < count; ++i) {
        if (!lib_.SetActDev(static_cast<qint16>(i)))
            errors_.report(QStringLiteral("SetActDev"));
        if (!lib_.ReadCfg())
            errors_.report(QStringLiteral("ReadCfg"));
        if (i >= FormState::kTrackedReaders)
            continue; // only the first 16 readers are tracked
        const qint16 address = lib_.GetLUID();
        state_.readerAddresses[static_cast<std::size_t>(i)] = address;
        model_.LuidList->addItem(QString::number(address), address);
    }
    if (count > 0)
        model_.LuidList->setCurrentIndex(0);
    return count;
}

ReadOutcome Reading::copyReaderIntoForm() {
    copied_ = ReadOutcome();
    copyRecords();
    return copied_;
}

// A get function that fails is reported, and the copy goes on with the record as it came
// back: zeros unless the library filled it. The write refuses such a form (unreadRecord).
Record Reading::fetch(RecordId id) {
    const readerparameters::RecordCalls& calls = readerparameters::calls(id);
    Record record;
    if (!(lib_.*calls.get)(record)) {
        const QString reason = readerparameters::literalText(calls.getReason);
        const bool first = state_.unreadRecord.isEmpty();
        if (first)
            state_.unreadRecord = reason.mid(3); // "GetFlags" fetches "Flags"
        const LibraryFailure failure = errors_.report(reason);
        if (first) {
            copied_.status = ReadOutcome::Status::RecordNotRead;
            copied_.record = state_.unreadRecord;
            copied_.failure = failure;
        }
    }
    return record;
}

// A value the form cannot show ends the copy there. The fields after it keep their old
// contents, so say so: a half-filled form must not pass for the reader's configuration.
void Reading::reportStop(const QString& field, int number) {
    // A record not read says more about the form than where the copy ended.
    if (copied_.status == ReadOutcome::Status::Complete) {
        copied_.status = ReadOutcome::Status::StoppedAtField;
        copied_.field = field;
        copied_.value = number;
    }
    model_.LastErr->setText(QStringLiteral("Read stopped at %1 %2").arg(field).arg(number));
    messages_.notice(QStringLiteral("The reader holds %1 for %2, which the form cannot show. "
                                    "The configuration was read only up to this field.")
                         .arg(number)
                         .arg(fieldcaptions::named(field)));
}

bool Reading::setBox(CheckControl* box, qint16 value) {
    if (formfields::setState(box, value))
        return true;
    reportStop(box->objectName(), value);
    return false;
}

bool Reading::selectPosition(ListControl* list, int position) {
    if (formfields::selectPosition(list, position))
        return true;
    reportStop(list->objectName(), position);
    return false;
}

// Sets one parameter's field from its record; false when the Read stops there.
bool Reading::copyField(const FormModel::ParameterField& field, const Record& record) {
    using readerparameters::Rule;
    const qint16 value = record.at(field.parameter->offset);
    if (field.text) {
        setNumber(field.text, value);
        return true;
    }
    switch (field.parameter->rule) {
    case Rule::LedColour:
        if (!ledcontrol::coloursCount(model_)) {
            field.box->setState(0);
            return true;
        }
        break;
    case Rule::TicksOnOne:
        field.box->setState(value == 1 ? 1 : 0);
        return true;
    case Rule::SpecialFormatId:
        if (model_.bSndSFON->state() != 2)
            field.box->setState(0);
        return true;
    case Rule::FacHex:
        if (model_.bSndSFON->state() == 0) {
            field.box->setState(0);
            return true;
        }
        if (model_.bSndSFON->state() != 1)
            return true;
        break;
    default:
        break;
    }
    return setBox(field.box, value);
}

// Copies a record's fields in the table's order; the card-removed characters are copied
// apart, once the keystroke lists are shown.
bool Reading::copyRecord(RecordId id, const Record& record) {
    for (const FormModel::ParameterField& field : model_.parameterFields())
        if (field.parameter->record == id &&
            field.parameter->rule != readerparameters::Rule::CardRemovedCode &&
            !copyField(field, record))
            return false;
    return true;
}

// The fields of a record whose codes a keystroke list shows, in the table's order.
std::vector<const FormModel::ParameterField*> Reading::codeFields(RecordId id, bool cardRemoved) {
    std::vector<const FormModel::ParameterField*> fields;
    for (const FormModel::ParameterField& field : model_.parameterFields())
        if (field.parameter->record == id && field.list &&
            (field.parameter->rule == readerparameters::Rule::CardRemovedCode) == cardRemoved)
            fields.push_back(&field);
    return fields;
}

void Reading::fillLists(bool rs232) {
    FormModel& model = model_;
    if (rs232) {
        for (ListControl* list :
             {model.Combo1, model.Combo2, model.Combo3, model.Combo4, model.Combo5, model.Combo6,
              model.Combo7, model.Combo8, model.Combo9, model.Combo10})
            keystrokes::FillASCIIComboList(list);
    } else {
        // Card-removed characters exist on RS-232 readers only: Combo5 and Combo6 keep
        // what they held.
        for (ListControl* list : {model.Combo1, model.Combo2, model.Combo3, model.Combo4,
                                  model.Combo7, model.Combo8, model.Combo9, model.Combo10})
            keystrokes::FillComboList(list);
    }
}

void Reading::showDeviceKind(bool rs232) {
    model_.rs232Option->setChecked(rs232);
    model_.usbOption->setChecked(!rs232);
    model_.DeviceFound->setEnabled(false);
    if (rs232) {
        QByteArray name("COMxxxxxxxxxxxxxxx");
        setNumber(model_.CPort, lib_.GetDevName(name));
    }
}

bool Reading::copyRecords() {
    state_.unreadRecord.clear();
    const bool rs232 = lib_.rf_GetDevType() != 0;
    fillLists(rs232);
    showDeviceKind(rs232);

    copyRecord(RecordId::IdDisp, fetch(RecordId::IdDisp));
    state_.lastCodeIndex =
        rs232 ? keystrokes::lastCodeIndexForAscii() : keystrokes::lastCodeIndexForUsb();
    for (const FormModel::ParameterField* field : codeFields(RecordId::IdDisp, false))
        keystrokes::codeLookup(field->list, field->text->text(), state_.lastCodeIndex);

    // Reported like every other record: zeros shown for the LED control must not pass
    // for what the reader holds.
    if (!copyRecord(RecordId::Led, fetch(RecordId::Led)))
        return false;
    const Record leading = fetch(RecordId::IdDisp2);
    copyRecord(RecordId::IdDisp2, leading);
    copyRecord(RecordId::IdDisp3, fetch(RecordId::IdDisp3));
    if (!selectKeystrokeGroup(RecordId::IdDisp3))
        return false;
    if (lib_.rf_GetDevType() != 0)
        for (const FormModel::ParameterField* field : codeFields(RecordId::IdDisp2, true))
            copyField(*field, leading);
    if (!selectKeystrokeGroup(RecordId::IdDisp2) || !selectCardRemovedLists(rs232))
        return false;

    for (const RecordId id : {RecordId::Flags2, RecordId::IdBits, RecordId::Flags, RecordId::Time})
        if (!copyRecord(id, fetch(id)))
            return false;
    enableDependentFields();
    return copyRecord(RecordId::Flags3, fetch(RecordId::Flags3));
}

// Selects a group of three keystroke lists by code, as far as the reader's count goes; a
// count not above 0 shows "NONE" in all three. The count and the codes are the reader's,
// taken before the first selection: the selection handlers rewrite the count field, and
// clearing a list to the right writes 0 into that list's code field.
bool Reading::selectKeystrokeGroup(RecordId id) {
    const qint16 last = state_.lastCodeIndex;
    const std::vector<const FormModel::ParameterField*> group = codeFields(id, false);
    int count = 0;
    for (const FormModel::ParameterField& field : model_.parameterFields())
        if (field.parameter->record == id &&
            field.parameter->rule == readerparameters::Rule::KeystrokeCount)
            count = value(field.text);
    std::vector<QString> codes;
    for (const FormModel::ParameterField* field : group)
        codes.push_back(field->text->text());
    if (count <= 0) {
        for (const FormModel::ParameterField* field : group)
            if (!selectPosition(field->list, 0))
                return false;
        return true;
    }
    for (std::size_t i = 0; i < group.size(); ++i)
        if (count > static_cast<int>(i))
            keystrokes::codeLookup(group[i]->list, codes[i], last);
    return true;
}

bool Reading::selectCardRemovedLists(bool rs232) {
    FormModel& model = model_;
    // Card-removed characters exist on RS-232 readers only. A USB reader never fills
    // Combo5 and Combo6, so codes a file or an earlier RS-232 reader left in the fields
    // are not looked up there: the fields keep their text.
    if (!rs232) {
        model.Combo5->setEnabled(false);
        model.Combo6->setEnabled(false);
        model.bPrxProEm->setEnabled(false);
        return true;
    }
    // An earlier USB reader disabled them.
    model.Combo5->setEnabled(true);
    model.Combo6->setEnabled(true);
    model.bPrxProEm->setEnabled(true);
    if (value(model.iCrdGnChr0) > 0) {
        keystrokes::codeLookup(model.Combo5, model.iCrdGnChr0->text(), state_.lastCodeIndex);
        if (value(model.iCrdGnChr1) > 0) {
            if (!selectPosition(model.Combo6, value(model.iCrdGnChr1)))
                return false;
            keystrokes::codeLookup(model.Combo6, model.iCrdGnChr1->text(), state_.lastCodeIndex);
            return true;
        }
        return selectPosition(model.Combo6, 0);
    }
    if (!selectPosition(model.Combo5, 0) || !selectPosition(model.Combo6, 0))
        return false;
    model.bUse64Bit->setEnabled(true);
    return true;
}

void Reading::enableDependentFields() {
    FormModel& model = model_;
    using formfields::isTicked;
    dependentcontrols::applyAll(model);

    // Quiet mode: the host fetches card data itself (GET ID).
    const bool quiet = isTicked(model.bHaltKBSnd);
    model.Command1->setEnabled(quiet);
    if (quiet)
        model.Text2->setEnabled(true);
    for (Control* w : std::initializer_list<Control*>{
             model.bStripFac, model.bSndFac, model.bUseDelFac2Id, model.Combo2, model.bFixLenDsp})
        w->setEnabled(!quiet);
    if (quiet) {
        // A reader in quiet mode types no keystrokes: the lists stay off, as when the box
        // is ticked, whatever the selections above enabled.
        for (Control* w :
             std::initializer_list<Control*>{model.Combo3, model.Combo4, model.Combo7, model.Combo8,
                                             model.Combo9, model.Combo10})
            w->setEnabled(false);
        model.iIDBitCnt->setEnabled(false);
        model.bNoUseELChar->setEnabled(true);
        model.iIDDispLen->setEnabled(true);
        model.iFACDispLen->setEnabled(true);
        return;
    }
    for (Control* w :
         std::initializer_list<Control*>{model.iIDBitCnt, model.iIDDispLen, model.iFACDispLen,
                                         model.Text4, model.Text5, model.Text6})
        w->setEnabled(false);
    for (Control* w : std::initializer_list<Control*>{model.Text4, model.Text5, model.Text6,
                                                      model.Label33, model.Label34, model.Label35})
        w->setVisible(false);
}
