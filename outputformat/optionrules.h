#pragma once

#include <QList>

#include <vector>

class FormCore;
class CheckControl;
class TextControl;
class Control;

// The output options' check boxes and numeric fields: each change runs the change
// detection; several boxes also switch the controls that depend on them, quiet mode
// reshapes the Advanced tab, and a few fields correct values out of range.
class OptionRules {
public:
    explicit OptionRules(FormCore& form) : f(form) {}

    void connectHandlers();

    void bSndSFFC_Click();
    void bFixLenDsp_Click();
    // Enables every control that follows a box as its box now stands (after a read).
    void enableDependents();
    void bHaltKBSnd_Click();
    void LuidEntry_Change();
    // Run when a person leaves the field for another control of the window (the window
    // decides when that is).
    void iIDHoldTO_Validate();
    void iLeadParityBitCnt_Validate();
    void iTrailParityBitCnt_Validate();

    // A box and the controls that follow it: enabled while the box is ticked, or while it
    // is not (enabledWhenTicked false).
    struct DependentControls {
        CheckControl* box;
        QList<Control*> controls;
        bool enabledWhenTicked;
    };
    const std::vector<DependentControls>& dependentControls() const { return dependents_; }

private:
    void applyDependents(const DependentControls& rule);
    void applyFixedLength();
    void validateParityBitCount(TextControl* field);

    FormCore& f;
    std::vector<DependentControls> dependents_;
};
