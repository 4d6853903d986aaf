#include "session/changedetection.h"

#include "model/formfields.h"
#include "model/formmodel.h"
#include "model/formstate.h"
#include "reader/readerlibrary.h"

#include <algorithm>
#include <vector>

using formfields::value;
using readerparameters::RecordId;
using readerparameters::Rule;

namespace {

// The order in which the comparison fetches the reader's records.
constexpr std::array kFetchOrder{RecordId::IdDisp,  RecordId::IdBits,  RecordId::Flags,
                                 RecordId::Time,    RecordId::Flags2,  RecordId::Flags3,
                                 RecordId::IdDisp2, RecordId::IdDisp3, RecordId::Led};

// Whether a parameter's field counts in the comparison. The keystroke counts follow the
// lists, which the codes compare already; card-removed characters exist on RS-232 readers
// only.
bool compared(const readerparameters::Parameter& parameter, bool rs232) {
    if (parameter.rule == Rule::KeystrokeCount)
        return false;
    return parameter.rule != Rule::CardRemovedCode || rs232;
}

// A field the comparison counts: its record and byte offset.
struct ComparedField {
    RecordId record;
    int offset;
};

// The fields the comparison counts for a reader of each kind, in the table's order, gathered
// once: the comparison runs many times.
const std::vector<ComparedField>& comparedFields(bool rs232) {
    static const auto gather = [](bool forRs232) {
        std::vector<ComparedField> fields;
        for (const readerparameters::Parameter& parameter : readerparameters::parameters())
            if (compared(parameter, forRs232))
                fields.push_back({parameter.record, parameter.offset});
        return fields;
    };
    static const std::vector<ComparedField> usb = gather(false);
    static const std::vector<ComparedField> serial = gather(true);
    return rs232 ? serial : usb;
}

// Whether the reader's records hold what the write would send in every field compared.
bool recordsAgree(const readerparameters::RecordSet& reader,
                  const readerparameters::RecordSet& sent, bool rs232) {
    return std::all_of(comparedFields(rs232).cbegin(), comparedFields(rs232).cend(),
                       [&](const ComparedField& field) {
                           return reader[field.record].at(field.offset) ==
                                  sent[field.record].at(field.offset);
                       });
}

} // namespace

const OutgoingRecords& ChangeDetection::sentRecords() {
    if (!sent_ || sentRevision_ != Control::revision()) {
        sent_ = outgoingRecords(model_);
        sentRevision_ = Control::revision();
    }
    return *sent_;
}

void ChangeDetection::compare() {
    unfetched_.clear();
    if (state_.beforeFirstRead)
        return;
    bool matches = true;

    // Fetched afresh for every comparison. A record that could not be fetched holds zeros,
    // not what the reader holds: a comparison with it never counts as equal, or a form that
    // differs from the reader only there would pass for written.
    readerparameters::RecordSet reader;
    for (const RecordId id : kFetchOrder) {
        const readerparameters::RecordCalls& calls = readerparameters::calls(id);
        if ((lib_.*calls.get)(reader[id]))
            continue;
        matches = false;
        if (unfetched_.isEmpty())
            unfetched_ = readerparameters::literalText(calls.getReason);
    }

    // The form counts as what the write would send: a successful write then leaves nothing
    // changed, and a file applied twice is written once. A field the write would refuse
    // differs, so that the write runs and says why.
    const OutgoingRecords& sent = sentRecords();
    if (!sent.unsendable.isEmpty())
        matches = false;
    const FormModel& model = model_;

    // An empty address field assigns nothing, so it cannot differ from the reader's address.
    if (!model.LuidEntry->text().isEmpty() && value(model.LuidEntry) != lib_.GetLUID())
        matches = false;
    // The reader was asked everything above already: a difference found there decides.
    matches = matches && recordsAgree(reader, sent, model.rs232Option->isChecked());

    model.ConfigChanged->setState(matches ? 0 : 1);
}
