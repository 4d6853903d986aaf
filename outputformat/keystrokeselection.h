#pragma once

#include <QString>

class FormModel;
class Messages;
class ChangeDetection;
class Connection;
class ListControl;
class TextControl;

// The keystroke lists' selection handlers: each writes the chosen code into its hidden
// field. The leading and trailing lists also keep the keystroke counts (iLeadChrCnt,
// iTrailChrCnt), hold leading plus trailing keystrokes to three (the leading ones take
// priority), and enable the second and third list of a group only once the list to its
// left has a keystroke.
class KeystrokeSelection {
public:
    KeystrokeSelection(FormModel& ui, Messages& messages, ChangeDetection& changes,
                       Connection& connection)
        : ui_(ui), messages_(messages), changes_(changes), connection_(connection) {}

    void connectHandlers();

    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Combo4_Click();
    void Combo5_Click();
    void Combo6_Click();
    void Combo7_Click();
    void Combo8_Click();
    void Combo9_Click();
    void Combo10_Click();

    // Shows "NONE" in the trailing lists (the first one's handler clears the others).
    void clearTrailingKeystrokes();

    // Trailing keystrokes need firmware 5 or later: switches the trailing lists off
    // for an older reader (or none).
    void disableTrailingWithoutFirmware5();

    static QString tooManyRemovedMessage();
    static QString tooManyMessage();

private:
    // Writes the selected item's code into the field; gives that code (0 for none).
    int writeCode(ListControl* list, TextControl* field);
    double leadingCount() const;
    double trailingCount() const;
    void setLeadingCount(int count);
    void setTrailingCount(int count);
    // Selects "NONE" from code: the list's handler runs at once when it showed another item.
    static void setNone(ListControl* list);
    static void setNoneAndDisable(ListControl* list);
    // A trailing choice that would take leading plus trailing keystrokes above three goes
    // back to "NONE" with the short message; the list stays enabled.
    bool refuseAboveThree(ListControl* list);
    // The text-change handler of a list: the item with the list's text is selected.
    static void selectByText(ListControl* list, int lastPosition);

    FormModel& ui_;
    Messages& messages_;
    ChangeDetection& changes_;
    Connection& connection_;
};
