#pragma once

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

private:
    FormModel& model_;
    ReaderLibrary& lib_;
    FormState& state_;
};
