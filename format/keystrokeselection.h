#pragma once

class Form;
class QComboBox;
class QLineEdit;

// The keystroke lists' selection handlers: each writes the chosen code into its hidden
// field. The leading and trailing lists also keep the keystroke counts and the
// three-keystroke limit (their rules live in the handlers below).
class KeystrokeSelection {
public:
    explicit KeystrokeSelection(Form& form) : f(form) {}

    void connectHandlers();

    // Trailing keystrokes need firmware 5 or later: switches the trailing lists off
    // for an older reader (or none).
    void ChkV5();

private:
    void writeCode(QComboBox* list, QLineEdit* field);
    void leadingListChanged(QComboBox* list, QLineEdit* field);
    void trailingListChanged(QComboBox* list, QLineEdit* field);

    Form& f;
};
