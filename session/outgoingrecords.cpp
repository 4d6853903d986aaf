#include "session/outgoingrecords.h"

#include "model/formfields.h"
#include "model/formmodel.h"
#include "model/ledcontrol.h"

using formfields::isTicked;

namespace {

using readerparameters::Encoding;
using readerparameters::RecordId;
using readerparameters::Rule;
using Field = FormModel::ParameterField;

// The number of keystrokes a group's lists choose: none while the first list shows "NONE",
// otherwise up to the last list that shows a keystroke.
int chosenKeystrokes(const FormModel& model, RecordId group) {
    int count = 0;
    int position = 0;
    for (const Field& field : model.parameterFields()) {
        if (field.parameter->record != group || !field.list ||
            field.parameter->rule == Rule::CardRemovedCode)
            continue;
        ++position;
        if (field.list->currentIndex() > 0)
            count = position;
        else if (position == 1)
            return 0;
    }
    return count;
}

class Builder {
public:
    Builder(const FormModel& model, OutgoingRecords& out) : model_(model), out_(out) {}

    // The value the write sends for one parameter.
    qint16 value(const Field& field) {
        const bool rs232 = model_.rs232Option->isChecked();
        switch (field.parameter->rule) {
        case Rule::KeystrokeCount:
            return static_cast<qint16>(field.parameter->record == RecordId::IdDisp2
                                           ? out_.leadingCount
                                           : out_.trailingCount);
        case Rule::CardRemovedCode:
            return number(field, rs232);
        case Rule::SpecialFormat:
        case Rule::FacHex:
            return model_.bSndSFFC->state() != 0 ? 1 : 0;
        case Rule::SpecialFormatId:
            return 0;
        default:
            break;
        }
        switch (field.parameter->encoding) {
        case Encoding::Box:
            return static_cast<qint16>(field.box->state());
        case Encoding::Flag: // greyed is sent as 0
            return isTicked(field.box) ? 1 : 0;
        case Encoding::Time:
            return time(field);
        case Encoding::Number:
        case Encoding::KeystrokeCode:
            break;
        }
        return number(field, true);
    }

private:
    // A field the reader takes as a number: a text that does not hold the number it would
    // be sent as is noted, and sent as before.
    qint16 number(const Field& field, bool checked) {
        const std::optional<qint16> faithful = numbertext::faithfulValue16(field.text->text());
        if (faithful)
            return *faithful;
        if (checked)
            out_.unsendable.append({field.text->objectName(), {}, field.text->text(), false});
        return formfields::value(field.text);
    }
    // A time field must be one number of milliseconds that fits 16 bits, rounded down.
    qint16 time(const Field& field) {
        const std::optional<qint16> value = formfields::timeValue(field.text);
        if (!value)
            out_.unsendable.append({field.text->objectName(),
                                    readerparameters::literalText(field.parameter->caption),
                                    field.text->text(), true});
        return value.value_or(0);
    }

    const FormModel& model_;
    OutgoingRecords& out_;
};

} // namespace

OutgoingRecords outgoingRecords(const FormModel& model) {
    OutgoingRecords out;
    out.leadingCount = chosenKeystrokes(model, RecordId::IdDisp2);
    out.trailingCount = chosenKeystrokes(model, RecordId::IdDisp3);
    // The leading keystrokes are switched on by a flag of their own.
    out[RecordId::Flags2].set(0, out.leadingCount > 0 ? 1 : 0);

    Builder builder(model, out);
    for (const Field& field : model.parameterFields()) {
        if (field.parameter->rule == Rule::LedColour && !ledcontrol::coloursCount(model))
            continue;
        out[field.parameter->record].set(field.parameter->offset, builder.value(field));
    }
    return out;
}
