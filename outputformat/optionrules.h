#pragma once

#include "model/dependentcontrols.h"
#include "reader/readerparameters.h"

#include <functional>
#include <vector>

class FormModel;
class Messages;
class ChangeDetection;
class Connection;
class TextControl;

// The output options' check boxes and numeric fields: a change of a parameter whose row says
// so runs the change detection; several boxes first switch the controls that depend on them,
// quiet mode reshapes the Advanced tab, and the fields whose row gives a correction correct
// values out of range when a person leaves them.
class OptionRules {
public:
    OptionRules(FormModel& model, Messages& messages, ChangeDetection& changes,
                Connection& connection)
        : model_(model), messages_(messages), changes_(changes), connection_(connection) {}

    void connectHandlers();

    // Run when a person leaves the field for another control of the window (the window
    // decides when that is); the parameter's row says what it corrects.
    static void correctOnLeaving(TextControl* field,
                                 readerparameters::LeavingCorrection correction);

private:
    // What a change of the box does before the change detection runs; nothing for most.
    std::function<void()> ruleOf(const CheckControl* box);
    void facHexChanged();
    void quietModeChanged();
    void addressEntryChanged();

    FormModel& model_;
    Messages& messages_;
    ChangeDetection& changes_;
    Connection& connection_;
    // Kept for the handlers of the boxes, which run each rule.
    std::vector<dependentcontrols::Rule> dependents_;
};
