#include "model/keystroketables.h"

#include "model/numbertext.h"

#include "model/controls.h"

#include <cmath>
#include <limits>

namespace keystrokes {
namespace {

using namespace Qt::StringLiterals;

// A run of keys named by one character each, from a text that names them in order: each
// item's text refers to its character there (the vocabulary is built once, without copies).
void addRun(std::vector<Item>& items, QStringView run, int firstCode) {
    for (qsizetype i = 0; i < run.size(); ++i)
        items.push_back(
            {QString::fromRawData(run.constData() + i, 1), firstCode + static_cast<int>(i)});
}

std::vector<Item> buildUsb() {
    std::vector<Item> items{
        {u"NONE"_s, 0}, {u"special1"_s, 129}, {u"special2"_s, 130}, {u"special3"_s, 131}};
    addRun(items, u"abcdefghijklmnopqrstuvwxyz", 4);
    // Shifted keys: 128 plus the usage of the key typed with Shift held (US layout).
    addRun(items, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 132);
    addRun(items, u"123456789", 30);
    items.insert(items.end(), {{u"0"_s, 39},           {u"!"_s, 158},
                               {u"@"_s, 159},          {u"#"_s, 160},
                               {u"$"_s, 161},          {u"%"_s, 162},
                               {u"^"_s, 163},          {u"&"_s, 164},
                               {u"*"_s, 165},          {u"("_s, 166},
                               {u")"_s, 167},          {u"ENTER"_s, 40},
                               {u"ESC"_s, 41},         {u"BKSPC"_s, 42},
                               {u"TAB"_s, 43},         {u"SPACE5"_s, 44},
                               {u"- MINUS"_s, 45},     {u"="_s, 46},
                               {u"["_s, 47},           {u"]"_s, 48},
                               {u"\\\\"_s, 49},        {u"; SEMICOLON"_s, 51},
                               {u"' SNGLQUOTE"_s, 52}, {u"`"_s, 53},
                               {u", COMMA"_s, 54},     {u". PERIOD"_s, 55},
                               {u"/"_s, 56},           {u"_ UNDERSCORE"_s, 173},
                               {u"+"_s, 174},          {u"{"_s, 175},
                               {u"}"_s, 176},          {u"|"_s, 177},
                               {u": COLON"_s, 179},    {u" DBLQUOTE"_s, 180},
                               {u"~"_s, 181},          {u"<"_s, 182},
                               {u">"_s, 183},          {u"?"_s, 184}});
    for (int n = 1; n <= 12; ++n)
        items.push_back({QStringLiteral("F%1").arg(n), 57 + n});
    items.insert(items.end(), {{u"PRNTSCRN"_s, 70},
                               {u"SCRLLOCK"_s, 71},
                               {u"INSERT"_s, 73},
                               {u"HOME"_s, 74},
                               {u"PGUP"_s, 75},
                               {u"DELETE"_s, 76},
                               {u"END"_s, 77},
                               {u"PGDN"_s, 78},
                               {u"RIGHT"_s, 79},
                               {u"LEFT"_s, 80},
                               {u"DOWN"_s, 81},
                               {u"UP"_s, 82},
                               {u"KP /"_s, 84},
                               {u"KP *"_s, 85},
                               {u"KP -"_s, 86},
                               {u"KP +"_s, 87},
                               {u"KP ENTER"_s, 88},
                               // Names no key; its effect is the reader's.
                               {u"NULL"_s, 255}});
    return items;
}

std::vector<Item> buildAscii() {
    static const char* const controlNames[] = {"NONE",
                                               "SOH Start of Header",
                                               "STX Start of Header",
                                               "ETX End of Text",
                                               "EOT End of Transmission",
                                               "ENQ Enquiry",
                                               "ACK Acknowledgment",
                                               "BEL Bell",
                                               "BS Backspace",
                                               "HT Horizontal Tab",
                                               "LF Line Feed",
                                               "VT Vertical Tab",
                                               "FF Form Feed",
                                               "CR Carriage Return",
                                               "SO Shift Out",
                                               "SI Shift In",
                                               "DLE Data Link Escape",
                                               "DC1 XON Device Control 1",
                                               "DC2 Device Control 2",
                                               "DC3 XOFF Device Control 3",
                                               "DC4 Device Control 4",
                                               "NAK",
                                               "SYN Synchronous Idle",
                                               "ETB End of Trans.",
                                               "CAN Cancel",
                                               "EM End of Medium",
                                               "SUB Substitute",
                                               "ESC Escape",
                                               "FS File Separator",
                                               "GS Group Separator",
                                               "RS Request to Send",
                                               "US Unit Separator"};
    // Printable characters are shown as themselves, but for these names.
    static const std::pair<int, const char*> namedPrintables[] = {
        {32, "SP Space"},     {34, "Double Quote"}, {39, "' SNGLQUOTE"}, {43, "+ PLUS"},
        {44, ", COMMA"},      {45, "- MINUS"},      {58, ": COLON"},     {59, "; SEMICOLON"},
        {95, "_ UNDERSCORE"}, {127, "DEL"}};
    std::vector<Item> items;
    for (int code = 0; code < 128; ++code)
        items.push_back({code < 32 ? QString::fromLatin1(controlNames[code])
                                   : QString(QChar(static_cast<char16_t>(code))),
                         code});
    for (const auto& [code, name] : namedPrintables)
        items[static_cast<std::size_t>(code)].text = QString::fromLatin1(name);
    return items;
}

// One list of items per vocabulary, shared by every list filled with it.
QList<ListItem> listItems(const std::vector<Item>& vocabulary) {
    QList<ListItem> items;
    items.reserve(static_cast<qsizetype>(vocabulary.size()));
    for (const Item& item : vocabulary)
        items.append({item.text, item.code});
    return items;
}

} // namespace

const std::vector<Item>& usbVocabulary() {
    static const std::vector<Item> items = buildUsb();
    return items;
}

const std::vector<Item>& asciiVocabulary() {
    static const std::vector<Item> items = buildAscii();
    return items;
}

const QList<ListItem>& usbItems() {
    static const QList<ListItem> items = listItems(usbVocabulary());
    return items;
}

const QList<ListItem>& asciiItems() {
    static const QList<ListItem> items = listItems(asciiVocabulary());
    return items;
}

void FillComboList(ListControl* list) {
    list->fill(usbItems(), &usbItems());
}

void FillASCIIComboList(ListControl* list) {
    list->fill(asciiItems(), &asciiItems());
}

// The lookup reaches the last item of each vocabulary, so that a stored "NULL" (255)
// or "DEL" (127), which the user can choose, is shown again when read back.
qint16 lastCodeIndexForUsb() {
    return static_cast<qint16>(usbVocabulary().size() - 1);
}
qint16 lastCodeIndexForAscii() {
    return static_cast<qint16>(asciiVocabulary().size() - 1);
}

void codeLookup(ListControl* list, const QString& fieldText, qint16 lastCodeIndex) {
    if (!numbertext::isNumber(fieldText))
        return;
    const double code = numbertext::leadingValue(fieldText);
    // Items hold whole codes: a number with a fraction, or beyond them, matches none.
    if (code != std::trunc(code) || code < std::numeric_limits<int>::min() ||
        code > std::numeric_limits<int>::max())
        return;
    const int wanted = static_cast<int>(code);
    // By position: a selection's rules may refill the list.
    for (int position = 0; position <= lastCodeIndex && position < list->count(); ++position) {
        if (list->items().at(position).data != wanted)
            continue;
        const void* shown = list->source();
        list->setCurrentIndex(position);
        // A vocabulary holds each code once: while the list still shows it, no item further on
        // has the code.
        if (shown && list->source() == shown)
            return;
    }
}

} // namespace keystrokes
