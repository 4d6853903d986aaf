#pragma once

class FormCore;

// Marks ConfigChanged while the form differs from the reader library's records, or while
// a record cannot be fetched to compare.
class ChangeDetection {
public:
    explicit ChangeDetection(FormCore& form) : f(form) {}

    void CheckUpdate();

private:
    FormCore& f;
};
