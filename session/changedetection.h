#pragma once

#include "session/outgoingrecords.h"

#include <QString>

#include <optional>

class FormModel;
class ReaderLibrary;
struct FormState;

// Marks ConfigChanged while the form differs from the reader library's records, or while
// a record cannot be fetched to compare.
class ChangeDetection {
public:
    ChangeDetection(FormModel& model, ReaderLibrary& lib, FormState& state)
        : model_(model), lib_(lib), state_(state) {}

    void compare();
    // The get function that could not fetch its record in the last comparison (the first
    // one); empty when every record was fetched.
    const QString& unfetched() const { return unfetched_; }

private:
    // The records the write would send, built again only when a control has changed since:
    // a keystroke selection runs the comparison several times over the same form.
    const OutgoingRecords& sentRecords();

    FormModel& model_;
    ReaderLibrary& lib_;
    FormState& state_;
    QString unfetched_;
    std::optional<OutgoingRecords> sent_;
    quint64 sentRevision_ = 0;
};
