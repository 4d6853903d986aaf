#include "cardformats.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

namespace cardformats {

namespace {

// Where the built-in layouts are documented.
const QString kProxmark = QStringLiteral("Proxmark3 client's Wiegand format list");
const QString kBarkweb = QStringLiteral("Proxmark3 client's Wiegand format list, after the card "
                                        "format list of cardinfo.barkweb.com.au");
const QString kHid = QStringLiteral(
    "HID Global's card format guidelines (hidglobal.com); Proxmark3 client's Wiegand format list");
const QString kHid37 = QStringLiteral(
    "HID Global's card format guidelines (hidglobal.com); OOAccess's knowledge base, 37 Bit Card "
    "Format (ooaccess.com/kb/37-bit-fc); Proxmark3 client's Wiegand format list");
const QString kAccessGrid = QStringLiteral(
    "AccessGrid's bit-format guide (accessgrid.com); Proxmark3 client's Wiegand format list");
const QString kHpp32 = QStringLiteral(
    "AccessGrid's bit-format guide (accessgrid.com): a 12-bit facility code and a 19-bit card "
    "number");
const QString kN10002 = QStringLiteral(
    "AccessGrid's bit-format guide (accessgrid.com) and the Proxmark3 client's first N10002 "
    "layout for the fields; the closing odd parity bit as an N10002 card reads "
    "(github.com/RfidResearchGroup/proxmark3/issues/1060)");

const QString kAmag = QStringLiteral(
    "AMAG S10401 (PointGuard MDI) cards read in the Flipper Zero Unleashed firmware's tracker "
    "(github.com/DarkFlippers/unleashed-firmware/issues/1158)");

constexpr int kLongestCard = 128;
constexpr int kWidestField = 64;

QList<int> span(int first, int last) {
    QList<int> positions(qMax(0, last - first + 1));
    std::iota(positions.begin(), positions.end(), first);
    return positions;
}

// first to last, leaving out `from` and every third position after it: the pattern of the
// Corporate 1000 and Siemens parity bits.
QList<int> skipping(int first, int last, int from) {
    QList<int> positions;
    positions.reserve(last - first + 1);
    for (int position = first; position <= last; ++position)
        if (position < from || (position - from) % 3 != 0)
            positions.append(position);
    return positions;
}

QList<int> stepping(int first, int last, int step) {
    QList<int> positions;
    for (int position = first; position <= last; position += step)
        positions.append(position);
    return positions;
}

Parity even(int bit, QList<int> over) {
    return {bit, false, std::move(over)};
}
Parity odd(int bit, QList<int> over) {
    return {bit, true, std::move(over)};
}

struct Row {
    const char* name;
    const char* description;
    int bits;
    QList<int> facility;
    QList<int> card;
    QList<int> issue = {};
    QList<int> oem = {};
    QList<Parity> parity = {};
    QList<int> ones = {};
    const QString* source = &kBarkweb;
};

// The Honeywell P10001 check byte: bit 33 + k is the even parity of bit k + 1 of the four
// bytes before it.
QList<Parity> honeywellCheckByte() {
    QList<Parity> parity;
    for (int k = 0; k < 8; ++k)
        parity.append(even(33 + k, stepping(1 + k, 25 + k, 8)));
    return parity;
}

// clang-format off
QList<Row> builtInRows() {
    return {
        {"H10301", "HID standard 26-bit", 26, span(2, 9), span(10, 25), {}, {},
         {even(1, span(2, 13)), odd(26, span(14, 25))}, {}, &kHid},
        {"Indala 26", "Indala 26-bit", 26, span(2, 13), span(14, 25), {}, {},
         {even(1, span(2, 13)), odd(26, span(14, 25))}, {}, &kAccessGrid},
        {"Indala 27", "Indala 27-bit", 27, span(1, 13), span(14, 27)},
        {"Indala ASC 27", "Indala ASC 27-bit, bits scrambled", 27,
         {10, 5, 7, 6, 1, 8, 20, 9, 11, 17, 25, 13, 23},
         {27, 2, 4, 16, 15, 18, 21, 14, 26, 3, 19, 22, 12, 24}},
        {"Tecom27", "Tecom 27-bit, bits scrambled", 27,
         {16, 20, 25, 24, 23, 19, 7, 11, 15, 4, 3},
         {1, 2, 14, 13, 10, 27, 21, 17, 18, 22, 26, 8, 9, 12, 5, 6}},
        {"2804W", "2804 Wiegand 28-bit", 28, span(5, 12), span(13, 27), {}, {},
         {odd(3, skipping(5, 27, 7)), even(1, span(2, 14)), odd(28, span(1, 27))}},
        {"Indala 29", "Indala 29-bit", 29, span(1, 13), span(14, 29)},
        {"ATSW30", "ATS Wiegand 30-bit", 30, span(2, 13), span(14, 29), {}, {},
         {even(1, span(2, 13)), odd(30, span(14, 29))}},
        {"ADT31", "HID ADT 31-bit", 31, span(2, 5), span(6, 28)},
        {"HCP32", "HID Check Point 32-bit", 32, {}, span(2, 25)},
        // The card number runs to the last bit: Proxmark3 reads the same 19 bits, shifted by
        // ten, where its field runs past the card's end.
        {"HPP32", "HID Hewlett-Packard 32-bit", 32, span(2, 13), span(14, 32), {}, {}, {}, {},
         &kHpp32},
        {"Kastle", "Kastle 32-bit", 32, span(8, 15), span(16, 31), span(3, 7), {},
         {even(1, span(2, 17)), odd(32, span(15, 31))}, {2}, &kProxmark},
        {"Kantech", "Indala/Kantech KFS 32-bit", 32, span(8, 15), span(16, 31)},
        {"WIE32", "Wiegand 32-bit", 32, span(5, 16), span(17, 32)},
        {"D10202", "HID D10202 33-bit", 33, span(2, 8), span(9, 32), {}, {},
         {even(1, span(2, 17)), odd(33, span(17, 32))}, {}, &kAccessGrid},
        {"H10306", "HID standard 34-bit", 34, span(2, 17), span(18, 33), {}, {},
         {even(1, span(2, 17)), odd(34, span(18, 33))}, {}, &kHid},
        // A reader refused a copy of an N10002 card of facility code 193 that lacked the
        // closing odd parity bit; the card's first bit is clear, where H10306's even parity (which
        // Proxmark3's list later gave this format) would set it.
        {"N10002", "Honeywell/Northern N10002 34-bit", 34, span(10, 17), span(18, 33), {}, {},
         {odd(34, span(18, 33))}, {}, &kN10002},
        {"Optus34", "Indala Optus 34-bit", 34, span(23, 33), span(2, 17)},
        {"SMP34", "Cardkey Smartpass 34-bit", 34, span(2, 14), span(18, 33), span(15, 17)},
        {"BQT34", "BQT 34-bit", 34, span(2, 9), span(10, 33), {}, {},
         {even(1, span(2, 17)), odd(34, span(18, 33))}},
        {"C1k35s", "HID Corporate 1000 35-bit", 35, span(3, 14), span(15, 34), {}, {},
         {even(2, skipping(3, 34, 5)), odd(35, skipping(2, 33, 4)), odd(1, span(2, 35))}, {},
         &kHid},
        {"C15001", "Keyscan C15001 36-bit", 36, span(12, 19), span(20, 35), {}, span(2, 11),
         {even(1, span(2, 18)), odd(36, span(19, 35))}, {}, &kProxmark},
        {"S12906", "HID Simplex 36-bit", 36, span(2, 9), span(12, 35), span(10, 11), {},
         {odd(1, span(2, 18)), odd(36, span(18, 35))}},
        {"Sie36", "HID Siemens 36-bit", 36, span(2, 19), span(20, 35), {}, {},
         {odd(1, skipping(2, 35, 3)), even(36, skipping(2, 35, 4))}},
        {"H10302", "HID 37-bit, no facility code", 37, {}, span(2, 36), {}, {},
         {even(1, span(2, 19)), odd(37, span(19, 36))}, {}, &kHid},
        {"H10304", "HID 37-bit with facility code", 37, span(2, 17), span(18, 36), {}, {},
         {even(1, span(2, 19)), odd(37, span(19, 36))}, {}, &kHid37},
        {"P10004", "HID P10004 37-bit PCSC", 37, span(2, 14), span(15, 32), {}, {}, {}, {},
         &kProxmark},
        {"HGen37", "HID generic 37-bit", 37, {}, span(5, 36), {}, {},
         {even(1, stepping(5, 33, 4)), odd(3, stepping(7, 35, 4)), even(4, stepping(8, 36, 4))},
         {37}},
        // The facility code takes six bits and the even parity stops at bit 18: AMAG S10401
        // cards of facility code 42 read so, where Proxmark3's list has four bits and bit 19.
        {"MDI37", "PointGuard MDI 37-bit", 37, span(2, 7), span(8, 36), {}, {},
         {even(1, span(2, 18)), odd(37, span(19, 36))}, {}, &kAmag},
        {"C37", "Cansec 37-bit", 37, span(9, 20), span(21, 36), {}, span(2, 8),
         {even(1, span(2, 19)), odd(37, span(19, 36))}, {}, &kProxmark},
        {"BQT38", "BQT 38-bit", 38, span(25, 37), span(2, 20), span(21, 24), {},
         {even(1, span(2, 19)), odd(38, span(20, 37))}},
        {"ISCS", "ISCS 38-bit", 38, span(6, 15), span(16, 37), {}, span(2, 5),
         {even(1, span(2, 19)), odd(38, span(20, 37))}},
        {"PW39", "Pyramid 39-bit", 39, span(2, 18), span(19, 38), {}, {},
         {even(1, span(2, 19)), odd(39, span(20, 38))}},
        {"P10001", "HID Honeywell 40-bit", 40, span(5, 16), span(17, 32), {}, {},
         honeywellCheckByte(), span(1, 4)},
        {"Casi40", "Casi-Rusco 40-bit", 40, {}, span(2, 39)},
        {"Verkada40", "Verkada 40-bit", 40, span(2, 11), span(12, 39), {}, {},
         {even(1, span(2, 11)), even(40, span(12, 39))}, {}, &kProxmark},
        {"BC40", "Bundy TimeClock 40-bit", 40, span(8, 19), span(20, 38), {}, span(1, 7),
         {odd(40, span(20, 38))}, {}, &kProxmark},
        {"H800002", "HID H800002 46-bit", 46, span(2, 15), span(16, 45), {}, {},
         {even(1, span(2, 45)), odd(46, span(2, 45))}, {}, &kProxmark},
        {"C1k48s", "HID Corporate 1000 48-bit", 48, span(3, 24), span(25, 47), {}, {},
         {even(2, skipping(4, 47, 6)), odd(48, skipping(3, 46, 5)), odd(1, span(2, 48))}, {},
         &kHid},
    };
}
// clang-format on

bool one(const QString& bits, int position) {
    return bits.at(position - 1) == QLatin1Char('1');
}

quint64 numberAt(const QString& bits, const QList<int>& positions) {
    quint64 number = 0;
    for (int position : positions)
        number = (number << 1) | (one(bits, position) ? 1 : 0);
    return number;
}

std::optional<quint64> fieldAt(const QString& bits, const QList<int>& positions) {
    if (positions.isEmpty())
        return std::nullopt;
    return numberAt(bits, positions);
}

bool holds(const QString& bits, const Parity& parity) {
    int ones = one(bits, parity.bit) ? 1 : 0;
    for (int position : parity.over)
        ones += one(bits, position) ? 1 : 0;
    return (ones % 2 == 1) == parity.odd;
}

bool isBitText(const QString& bits) {
    return std::all_of(bits.begin(), bits.end(),
                       [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('1'); });
}

quint64 largest(int width) {
    return width >= 64 ? ~quint64(0) : (quint64(1) << width) - 1;
}

// Puts the parity bits in an order they can be set in: each after the parity bits it
// covers. False when two cover each other (directly or round a ring); `ring` then names two.
bool orderParity(QList<Parity>& parity, QString& ring) {
    QList<Parity> ordered;
    QList<Parity> left = parity;
    while (!left.isEmpty()) {
        const auto ready = std::find_if(left.begin(), left.end(), [&](const Parity& p) {
            return std::none_of(left.begin(), left.end(), [&](const Parity& other) {
                return other.bit != p.bit && p.over.contains(other.bit);
            });
        });
        if (ready == left.end()) {
            const Parity& first = left.first();
            const auto other = std::find_if(left.begin(), left.end(), [&](const Parity& o) {
                return o.bit != first.bit && first.over.contains(o.bit);
            });
            ring = QStringLiteral("parity bits %1 and %2 cover each other")
                       .arg(first.bit)
                       .arg(other->bit);
            return false;
        }
        ordered.append(*ready);
        left.erase(ready);
    }
    parity = ordered;
    return true;
}

Format formatOfRow(Row& row) {
    Format format;
    format.name = QString::fromUtf8(row.name);
    format.description = QString::fromUtf8(row.description);
    format.bits = row.bits;
    format.facility = std::move(row.facility);
    format.card = std::move(row.card);
    format.issue = std::move(row.issue);
    format.oem = std::move(row.oem);
    format.parity = std::move(row.parity);
    format.ones = std::move(row.ones);
    format.source = *row.source;
    QString ring;
    orderParity(format.parity, ring);
    return format;
}

// The roles indexed by position, from 1 (index 0 unused).
QList<BitRole> bitRolesFrom1(const Format& format) {
    return QList<BitRole>{BitRole::Unused} + bitRoles(format);
}

bool consecutive(const QList<int>& positions) {
    for (qsizetype i = 1; i < positions.size(); ++i)
        if (positions.at(i) != positions.at(i - 1) + 1)
            return false;
    return true;
}

// Why a field that is not one run of bits cannot be cut out by counts.
QString notInOneRun(const Format& format, Field field, const QList<BitRole>& owner) {
    const QList<int>& positions = format.positions(field);
    if (consecutive(positions))
        return {};
    const auto [low, high] = std::minmax_element(positions.begin(), positions.end());
    for (int position = *low; position <= *high; ++position)
        if (owner.at(position) == BitRole::Parity)
            return QStringLiteral("the %1 is split by a parity bit").arg(fieldName(field));
    return QStringLiteral("the %1's bits are scattered over the card").arg(fieldName(field));
}

int editDistance(const QString& a, const QString& b) {
    QList<int> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// ---- the user's file ----

// A whole number from a JSON value, or none.
std::optional<int> wholeNumber(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!(number >= -1e9 && number <= 1e9) || number != std::floor(number))
        return std::nullopt;
    return int(number);
}

QString rangeText(const QJsonValue& value) {
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

// [first, last] inside the card's bits, as positions; an error in words otherwise.
QList<int> rangeOf(const QJsonValue& value, int bits, const QString& what, QString& error) {
    const QJsonArray pair = value.toArray();
    const int first = pair.size() == 2 ? wholeNumber(pair.at(0)).value_or(0) : 0;
    const int last = pair.size() == 2 ? wholeNumber(pair.at(1)).value_or(-1) : -1;
    if (!value.isArray() || pair.size() != 2 || !wholeNumber(pair.at(0)) ||
        !wholeNumber(pair.at(1)) || first > last) {
        error = QStringLiteral("the %1 must be [first, last] bit positions, not %2")
                    .arg(what, rangeText(value));
        return {};
    }
    if (first < 1 || last > bits) {
        error = QStringLiteral("the %1 [%2, %3] lies outside the card's %4 bits")
                    .arg(what)
                    .arg(first)
                    .arg(last)
                    .arg(bits);
        return {};
    }
    return span(first, last);
}

// The format a JSON object describes, or the reason it is refused.
std::optional<Format> formatOfJson(const QJsonObject& object, const QString& file, QString& error) {
    Format format;
    format.builtIn = false;
    format.source = file;
    format.name = object.value(QStringLiteral("name")).toString().trimmed();
    if (format.name.isEmpty()) {
        error = QStringLiteral("it has no name");
        return std::nullopt;
    }
    format.description = object.value(QStringLiteral("description")).toString();
    const auto bits = wholeNumber(object.value(QStringLiteral("bits")));
    if (!bits || *bits < 1 || *bits > kLongestCard) {
        error =
            QStringLiteral("its bit count must be a whole number from 1 to %1").arg(kLongestCard);
        return std::nullopt;
    }
    format.bits = *bits;

    QList<QString> owner(format.bits + 1);
    for (Field field : kFields) {
        const QJsonValue value = object.value(fieldKey(field));
        if (value.isNull() || value.isUndefined()) {
            if (field == Field::Card) {
                error = QStringLiteral("it has no card number");
                return std::nullopt;
            }
            continue;
        }
        QList<int> positions = rangeOf(value, format.bits, fieldName(field), error);
        if (positions.isEmpty())
            return std::nullopt;
        if (positions.size() > kWidestField) {
            error = QStringLiteral("the %1 is %2 bits wide; a field holds at most %3")
                        .arg(fieldName(field))
                        .arg(positions.size())
                        .arg(kWidestField);
            return std::nullopt;
        }
        for (int position : positions) {
            if (!owner.at(position).isEmpty()) {
                error = QStringLiteral("the %1 and the %2 overlap at bit %3")
                            .arg(owner.at(position), fieldName(field))
                            .arg(position);
                return std::nullopt;
            }
            owner[position] = fieldName(field);
        }
        format.positions(field) = positions;
    }

    const QJsonValue parityValue = object.value(QStringLiteral("parity"));
    if (!parityValue.isUndefined() && !parityValue.isNull() && !parityValue.isArray()) {
        error = QStringLiteral("its parity must be a list of parity bits");
        return std::nullopt;
    }
    for (const QJsonValue& value : parityValue.toArray()) {
        const QJsonObject p = value.toObject();
        const auto bit = wholeNumber(p.value(QStringLiteral("bit")));
        if (!bit || *bit < 1 || *bit > format.bits) {
            error = QStringLiteral("a parity bit's position must be a whole number from 1 to %1")
                        .arg(format.bits);
            return std::nullopt;
        }
        if (!owner.at(*bit).isEmpty()) {
            error = owner.at(*bit) == QLatin1String("parity bit")
                        ? QStringLiteral("parity bit %1 is given twice").arg(*bit)
                        : QStringLiteral("parity bit %1 lies inside the %2")
                              .arg(*bit)
                              .arg(owner.at(*bit));
            return std::nullopt;
        }
        owner[*bit] = QStringLiteral("parity bit");
        const QString kind = p.value(QStringLiteral("kind")).toString();
        if (kind != QLatin1String("even") && kind != QLatin1String("odd")) {
            error = QStringLiteral("parity bit %1 must be of kind \"even\" or \"odd\"").arg(*bit);
            return std::nullopt;
        }
        Parity parity{*bit, kind == QLatin1String("odd"),
                      rangeOf(p.value(QStringLiteral("over")), format.bits,
                              QStringLiteral("range parity bit %1 covers").arg(*bit), error)};
        if (parity.over.isEmpty())
            return std::nullopt;
        if (parity.over.contains(*bit)) {
            error = QStringLiteral("parity bit %1 covers itself").arg(*bit);
            return std::nullopt;
        }
        format.parity.append(parity);
    }
    if (!orderParity(format.parity, error))
        return std::nullopt;
    return format;
}

} // namespace

namespace {

// Each field's key (in JSON and on the command line) and its name in words, in Field's order.
struct FieldWords {
    const char* key;
    const char* name;
};
constexpr FieldWords kFieldWords[] = {{"facility", "facility code"},
                                      {"card", "card number"},
                                      {"issue", "issue level"},
                                      {"oem", "OEM code"}};
static_assert(std::size(kFieldWords) == std::size(kFields));

} // namespace

QString fieldName(Field field) {
    return QString::fromLatin1(kFieldWords[static_cast<std::size_t>(field)].name);
}

QString fieldKey(Field field) {
    return QString::fromLatin1(kFieldWords[static_cast<std::size_t>(field)].key);
}

const QList<int>& Format::positions(Field field) const {
    switch (field) {
    case Field::Facility:
        return facility;
    case Field::Card:
        return card;
    case Field::Issue:
        return issue;
    case Field::Oem:
        break;
    }
    return oem;
}

QList<int>& Format::positions(Field field) {
    return const_cast<QList<int>&>(std::as_const(*this).positions(field));
}

const std::optional<quint64>& Values::value(Field field) const {
    switch (field) {
    case Field::Facility:
        return facility;
    case Field::Card:
        return card;
    case Field::Issue:
        return issue;
    case Field::Oem:
        break;
    }
    return oem;
}

std::optional<quint64>& Values::value(Field field) {
    return const_cast<std::optional<quint64>&>(std::as_const(*this).value(field));
}

QList<BitRole> bitRoles(const Format& format) {
    QList<BitRole> role(format.bits, BitRole::Unused);
    const auto mark = [&](const QList<int>& positions, BitRole r) {
        for (int position : positions)
            role[position - 1] = r;
    };
    mark(format.facility, BitRole::Facility);
    mark(format.card, BitRole::Card);
    mark(format.issue, BitRole::Issue);
    mark(format.oem, BitRole::Oem);
    for (const Parity& parity : format.parity)
        role[parity.bit - 1] = BitRole::Parity;
    mark(format.ones, BitRole::Fixed);
    return role;
}

QString roleName(BitRole role) {
    switch (role) {
    case BitRole::Unused:
        return QStringLiteral("unused");
    case BitRole::Parity:
        return QStringLiteral("parity");
    case BitRole::Facility:
        return fieldName(Field::Facility);
    case BitRole::Card:
        return fieldName(Field::Card);
    case BitRole::Issue:
        return fieldName(Field::Issue);
    case BitRole::Oem:
        return fieldName(Field::Oem);
    case BitRole::Fixed:
        return QStringLiteral("always 1");
    }
    return {};
}

QList<std::pair<QString, int>> Settings::counts() const {
    return {{QStringLiteral("iLeadParityBitCnt"), lead},
            {QStringLiteral("iTrailParityBitCnt"), trail},
            {QStringLiteral("iIDBitCnt"), idBits},
            {QStringLiteral("iTotalBitCnt"), total}};
}

Settability settability(const Format& format) {
    if (format.has(Field::Issue))
        return {std::nullopt, QStringLiteral("it carries an issue level")};
    if (format.has(Field::Oem))
        return {std::nullopt, QStringLiteral("it carries an OEM code")};
    const QList<BitRole> owner = bitRolesFrom1(format);
    for (Field field : {Field::Facility, Field::Card})
        if (const QString reason = notInOneRun(format, field, owner); !reason.isEmpty())
            return {std::nullopt, reason};
    if (format.has(Field::Facility) && format.facility.first() > format.card.first())
        return {std::nullopt, QStringLiteral("the card number comes before the facility code")};

    const int firstData =
        format.has(Field::Facility) ? format.facility.first() : format.card.first();
    if (format.has(Field::Facility) && format.facility.last() + 1 != format.card.first())
        return {std::nullopt,
                QStringLiteral("bits %1 to %2 lie between the facility code and the card number")
                    .arg(format.facility.last() + 1)
                    .arg(format.card.first() - 1)};
    for (int position = 1; position <= format.bits; ++position) {
        if (position >= firstData && position <= format.card.last())
            continue;
        if (owner.at(position) == BitRole::Fixed)
            return {std::nullopt,
                    QStringLiteral("bit %1 is always 1 and is no parity bit").arg(position)};
        if (owner.at(position) != BitRole::Parity)
            return {
                std::nullopt,
                QStringLiteral("bit %1 belongs to no field and is no parity bit").arg(position)};
    }
    Settings settings;
    settings.lead = firstData - 1;
    settings.facilityBits = int(format.facility.size());
    settings.idBits = int(format.card.size());
    settings.trail = format.bits - format.card.last();
    settings.total = format.bits;
    // The reader strips at most 15 bits at either end.
    if (settings.lead > 15 || settings.trail > 15)
        return {std::nullopt, QStringLiteral("the reader strips at most 15 parity bits at an end")};
    settings.mask = QString(settings.lead, QLatin1Char('P')) +
                    QString(settings.facilityBits, QLatin1Char('F')) +
                    QString(settings.idBits, QLatin1Char('I')) +
                    QString(settings.trail, QLatin1Char('P'));
    return {settings, {}};
}

Encoding encode(const Format& format, const Values& values) {
    QString bits(format.bits, QLatin1Char('0'));
    for (Field field : kFields) {
        const QList<int>& positions = format.positions(field);
        const std::optional<quint64>& value = values.value(field);
        if (!value)
            continue;
        if (positions.isEmpty())
            return {{}, QStringLiteral("%1 has no %2").arg(format.name, fieldName(field))};
        if (*value > largest(int(positions.size())))
            return {{},
                    QStringLiteral("the %1 %2 does not fit %3: its largest value is %4")
                        .arg(fieldName(field))
                        .arg(*value)
                        .arg(format.name)
                        .arg(largest(int(positions.size())))};
        quint64 number = *value;
        for (auto position = positions.rbegin(); position != positions.rend(); ++position) {
            bits[*position - 1] = (number & 1) ? QLatin1Char('1') : QLatin1Char('0');
            number >>= 1;
        }
    }
    for (int position : format.ones)
        bits[position - 1] = QLatin1Char('1');
    for (const Parity& parity : format.parity) {
        bits[parity.bit - 1] = QLatin1Char('0');
        if (!holds(bits, parity))
            bits[parity.bit - 1] = QLatin1Char('1');
    }
    return {bits, {}};
}

const FormatTable& FormatTable::builtIn() {
    static const FormatTable table = [] {
        FormatTable t;
        QList<Row> rows = builtInRows();
        t.formats_.reserve(rows.size());
        for (Row& row : rows)
            t.formats_.append(formatOfRow(row));
        return t;
    }();
    return table;
}

FormatTable FormatTable::withUserFormats(const QString& file, QStringList& problems) {
    FormatTable table = builtIn();
    const QString path = file.isEmpty() ? userFormatsPath() : file;
    QFile f(path);
    if (file.isEmpty() && !f.exists())
        return table;
    if (!f.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("%1: cannot be read: %2").arg(path, f.errorString());
        return table;
    }
    // A card format file is small; anything larger is not one.
    constexpr qint64 kLargest = 1 << 20;
    if (f.size() > kLargest) {
        problems << QStringLiteral("%1: larger than 1 MiB; not a card format file").arg(path);
        return table;
    }
    table.addJson(f.readAll(), path, problems);
    return table;
}

void FormatTable::addJson(const QByteArray& json, const QString& file, QStringList& problems) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull()) {
        problems << QStringLiteral("%1: not JSON: %2 at character %3")
                        .arg(file, parseError.errorString())
                        .arg(parseError.offset);
        return;
    }
    const QJsonValue list = document.object().value(QStringLiteral("formats"));
    if (!document.isObject() || !list.isArray()) {
        problems << QStringLiteral("%1: holds no list \"formats\"").arg(file);
        return;
    }
    int number = 0;
    for (const QJsonValue& value : list.toArray()) {
        ++number;
        QString error;
        std::optional<Format> format = formatOfJson(value.toObject(), file, error);
        if (format && find(format->name))
            error = find(format->name)->builtIn
                        ? QStringLiteral("a built-in format has this name")
                        : QStringLiteral("an earlier format of the file has this name");
        if (!error.isEmpty()) {
            const QString name = value.toObject().value(QStringLiteral("name")).toString();
            problems << QStringLiteral("%1: format %2: %3, refused")
                            .arg(file,
                                 name.isEmpty() ? QStringLiteral("number %1").arg(number)
                                                : u'"' + name + u'"',
                                 error);
            continue;
        }
        formats_.append(*format);
    }
}

const Format* FormatTable::find(const QString& name) const {
    for (const Format& format : formats_)
        if (format.name.compare(name, Qt::CaseInsensitive) == 0)
            return &format;
    return nullptr;
}

QStringList FormatTable::nearestNames(const QString& name) const {
    QList<std::pair<int, QString>> ranked;
    for (const Format& format : formats_)
        ranked.append({editDistance(name.toLower(), format.name.toLower()), format.name});
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList names;
    for (qsizetype i = 0; i < ranked.size() && i < 3; ++i)
        names << ranked.at(i).second;
    return names;
}

QList<Reading> FormatTable::decode(const QString& bits) const {
    QList<Reading> readings;
    if (!isBitText(bits))
        return readings;
    for (const Format& format : formats_) {
        if (bits.size() != format.bits)
            continue;
        Reading reading;
        reading.name = format.name;
        reading.description = format.description;
        reading.facility = fieldAt(bits, format.facility);
        reading.card = numberAt(bits, format.card);
        reading.issue = fieldAt(bits, format.issue);
        reading.oem = fieldAt(bits, format.oem);
        reading.parityOk = std::all_of(format.parity.begin(), format.parity.end(),
                                       [&](const Parity& p) { return holds(bits, p); });
        readings.append(reading);
    }
    std::stable_partition(readings.begin(), readings.end(),
                          [](const Reading& r) { return r.parityOk; });
    return readings;
}

QString userFormatsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tormelin/cardformats.json");
}

QList<Reading> decode(const QString& bits) {
    return FormatTable::builtIn().decode(bits);
}

QString bitsOfHex(const QString& hex, int bitCount) {
    if (bitCount <= 0)
        return {};
    QString bits;
    bits.reserve(4 * hex.size());
    for (QChar c : hex) {
        bool ok = false;
        const uint value = QString(c).toUInt(&ok, 16);
        if (!ok)
            return {};
        for (int shift = 3; shift >= 0; --shift)
            bits.append((value >> shift) & 1 ? QLatin1Char('1') : QLatin1Char('0'));
    }
    if (bits.size() > bitCount)
        return bits.right(bitCount);
    return bits.rightJustified(bitCount, QLatin1Char('0'));
}

QString hexOfBits(const QString& bits) {
    const QString padded = bits.rightJustified((bits.size() + 3) / 4 * 4, QLatin1Char('0'));
    QString hex;
    for (qsizetype i = 0; i < padded.size(); i += 4)
        hex.append(QString::number(padded.mid(i, 4).toUInt(nullptr, 2), 16).toUpper());
    return hex;
}

QString bitsOfReaderText(const QString& shown) {
    const qsizetype colon = shown.indexOf(QStringLiteral(" bits: "));
    if (colon < 0)
        return {};
    bool ok = false;
    const int count = shown.left(colon).toInt(&ok);
    if (!ok)
        return {};
    return bitsOfHex(shown.mid(colon + 7).remove(u'.'), count);
}

} // namespace cardformats
