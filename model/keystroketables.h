#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <vector>

class ListControl;
struct ListItem;

// The two keystroke vocabularies a reader understands, and how the lists show them.
namespace keystrokes {

struct Item {
    QString text;
    int code; // 0..255, the number the reader stores; 0 is "NONE"
};

// USB readers: keyboard usage codes (128 added for a shifted key), 133 items.
const std::vector<Item>& usbVocabulary();
// RS-232 readers: ASCII codes, code = position, 128 items.
const std::vector<Item>& asciiVocabulary();

// The vocabularies as list items: every list filled with one shares its items.
const QList<ListItem>& usbItems();
const QList<ListItem>& asciiItems();

// Fills a keystroke list with the USB vocabulary (FillComboList, FillCombo2List, ... are
// this one procedure with their own list). The list is left with no selection and no
// selection handler runs.
void FillComboList(ListControl* list);
// The same with the ASCII vocabulary (FillASCIIComboList ... FillASCIIComboList10).
void FillASCIIComboList(ListControl* list);

// The last position the code lookup examines after each kind of reader was read.
qint16 lastCodeIndexForUsb();
qint16 lastCodeIndexForAscii();

// Selects, among positions 0 through lastCodeIndex, every item whose code equals the
// number in fieldText. A text that is not a number, or a position the list does not
// have, matches nothing; without a match the selection stays. A changed selection runs
// the list's selection handler at once.
void codeLookup(ListControl* list, const QString& fieldText, qint16 lastCodeIndex);

} // namespace keystrokes
