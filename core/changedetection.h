#pragma once

class Form;

// Marks ConfigChanged while the form differs from the reader library's records.
class ChangeDetection {
public:
    explicit ChangeDetection(Form& form) : f(form) {}

    void CheckUpdate();

private:
    Form& f;
};
