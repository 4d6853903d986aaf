#pragma once

#include "outputformat/keystrokebudget.h"

#include <QString>

#include <array>

class FormModel;
class Messages;
class ChangeDetection;
class Connection;
class ListControl;
class TextControl;

// The keystroke lists' selection handlers: each writes the chosen code into its hidden
// field. The leading and trailing lists also keep the three-keystroke budget
// (keystrokebudget.h).
class KeystrokeSelection {
public:
    KeystrokeSelection(FormModel& model, Messages& messages, ChangeDetection& changes,
                       Connection& connection)
        : model_(model), messages_(messages), changes_(changes), connection_(connection) {}

    void connectHandlers();

    // The selection handlers of the FAC/ID delimiter's list (Combo1), the appended
    // keystroke's (Combo2) and the two card-removed characters' (Combo5, Combo6).
    void facIdDelimiterChosen();
    void appendedKeystrokeChosen();
    void firstCardRemovedChosen();
    void secondCardRemovedChosen();

    // One of the six leading and trailing lists shows a new item: the budget's outcome goes
    // to the controls, then its notices show and the change detection runs, in their order.
    void keystrokeChosen(keystrokebudget::List changed);

    // Shows "NONE" in the trailing lists (the first one's rule clears the others).
    void clearTrailingKeystrokes();

    static QString tooManyRemovedMessage();
    static QString tooManyMessage();

private:
    // Writes the selected item's code into the field.
    static void writeCode(ListControl* list, TextControl* field);
    // The text-change handler of a list: the item with the list's text is selected.
    static void selectByText(ListControl* list, int lastPosition);
    // The six lists and their code fields, in the budget's order.
    std::array<ListControl*, keystrokebudget::kListCount> budgetLists() const;
    std::array<TextControl*, keystrokebudget::kListCount> codeFields() const;
    keystrokebudget::State budgetState() const;
    void apply(const keystrokebudget::State& state);

    FormModel& model_;
    Messages& messages_;
    ChangeDetection& changes_;
    Connection& connection_;
    // Set while an outcome goes to the controls: the lists it sets back to "NONE" had their
    // rules run inside the budget already.
    bool applying_ = false;
};
