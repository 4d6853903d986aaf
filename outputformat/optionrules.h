#pragma once

#include "model/dependentcontrols.h"

#include <vector>

class FormModel;
class Messages;
class ChangeDetection;
class Connection;
class TextControl;

// The output options' check boxes and numeric fields: each change runs the change
// detection; several boxes also switch the controls that depend on them, quiet mode
// reshapes the Advanced tab, and a few fields correct values out of range.
class OptionRules {
public:
    OptionRules(FormModel& ui, Messages& messages, ChangeDetection& changes, Connection& connection)
        : ui_(ui), messages_(messages), changes_(changes), connection_(connection) {}

    void connectHandlers();

    void facHexChanged();
    void fixedLengthChanged();
    void quietModeChanged();
    void addressEntryChanged();
    // Run when a person leaves the field for another control of the window (the window
    // decides when that is).
    void correctIdHoldTime();
    void correctLeadingParityBitCount();
    void correctTrailingParityBitCount();

private:
    void validateParityBitCount(TextControl* field);

    FormModel& ui_;
    Messages& messages_;
    ChangeDetection& changes_;
    Connection& connection_;
    // Kept for the handlers of the boxes, which run each rule.
    std::vector<dependentcontrols::Rule> dependents_;
};
