#pragma once

class Form;

// Marks ConfigChanged while the form differs from the reader library's records, or while
// a record cannot be fetched to compare.
class ChangeDetection {
public:
    explicit ChangeDetection(Form& form) : f(form) {}

    void CheckUpdate();

private:
    Form& f;
};
