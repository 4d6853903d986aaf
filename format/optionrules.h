#pragma once

class Form;

// The output options' check boxes and numeric fields: each change runs the change
// detection; a few boxes also switch the controls that depend on them.
class OptionRules {
public:
    explicit OptionRules(Form& form) : f(form) {}

    void connectHandlers();

    void bSndSFFC_Click();
    void bHaltKBSnd_Click();
    void LuidEntry_Change();

private:
    Form& f;
};
