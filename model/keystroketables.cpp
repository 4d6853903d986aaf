#include "model/keystroketables.h"

#include "model/numbertext.h"

#include "model/controls.h"

namespace keystrokes {
namespace {

void addRun(std::vector<Item>& items, QChar first, QChar last, int firstCode) {
    for (char16_t c = first.unicode(); c <= last.unicode(); ++c)
        items.push_back({QString(QChar(c)), firstCode + (c - first.unicode())});
}

std::vector<Item> buildUsb() {
    std::vector<Item> items{{"NONE", 0}, {"special1", 129}, {"special2", 130}, {"special3", 131}};
    addRun(items, u'a', u'z', 4);
    // Shifted keys: 128 plus the usage of the key typed with Shift held (US layout).
    addRun(items, u'A', u'Z', 132);
    addRun(items, u'1', u'9', 30);
    items.insert(items.end(),
                 {{"0", 39},        {"!", 158},          {"@", 159},          {"#", 160},
                  {"$", 161},       {"%", 162},          {"^", 163},          {"&", 164},
                  {"*", 165},       {"(", 166},          {")", 167},          {"ENTER", 40},
                  {"ESC", 41},      {"BKSPC", 42},       {"TAB", 43},         {"SPACE5", 44},
                  {"- MINUS", 45},  {"=", 46},           {"[", 47},           {"]", 48},
                  {"\\\\", 49},     {"; SEMICOLON", 51}, {"' SNGLQUOTE", 52}, {"`", 53},
                  {", COMMA", 54},  {". PERIOD", 55},    {"/", 56},           {"_ UNDERSCORE", 173},
                  {"+", 174},       {"{", 175},          {"}", 176},          {"|", 177},
                  {": COLON", 179}, {" DBLQUOTE", 180},  {"~", 181},          {"<", 182},
                  {">", 183},       {"?", 184}});
    for (int n = 1; n <= 12; ++n)
        items.push_back({QStringLiteral("F%1").arg(n), 57 + n});
    items.insert(items.end(), {{"PRNTSCRN", 70},
                               {"SCRLLOCK", 71},
                               {"INSERT", 73},
                               {"HOME", 74},
                               {"PGUP", 75},
                               {"DELETE", 76},
                               {"END", 77},
                               {"PGDN", 78},
                               {"RIGHT", 79},
                               {"LEFT", 80},
                               {"DOWN", 81},
                               {"UP", 82},
                               {"KP /", 84},
                               {"KP *", 85},
                               {"KP -", 86},
                               {"KP +", 87},
                               {"KP ENTER", 88},
                               // Names no key; its effect is the reader's.
                               {"NULL", 255}});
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
    // By position: a selection's rules may refill the list.
    for (int position = 0; position <= lastCodeIndex && position < list->count(); ++position)
        if (list->items().at(position).data == code)
            list->setCurrentIndex(position);
}

} // namespace keystrokes
