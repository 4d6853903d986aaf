#include "cardformats.h"

#include <array>

namespace cardformats {

namespace {

// Bit positions first to last, counted from 1, of which every third from skipFrom on is left
// out (skipFrom 0: none is).
struct Positions {
    int first;
    int last;
    int skipFrom = 0;

    bool contains(int position) const {
        if (position < first || position > last)
            return false;
        return skipFrom == 0 || position < skipFrom || (position - skipFrom) % 3 != 0;
    }
};

// A parity bit: with the bits it covers it holds an even number of ones, or an odd one.
struct Parity {
    int bit;
    bool odd;
    Positions covers;
};

struct Format {
    const char* name;
    int length;
    std::optional<Positions> facility;
    Positions card;
    QList<Parity> parity;
};

// clang-format off
const std::array<Format, 5> Formats{{
    {"H10301", 26, Positions{2, 9}, {10, 25}, {{1, false, {2, 13}}, {26, true, {14, 25}}}},
    {"H10306", 34, Positions{2, 17}, {18, 33}, {{1, false, {2, 17}}, {34, true, {18, 33}}}},
    // Corporate 1000: bit 2 leaves out 5, 8, ..., 35 of 3 to 34; bit 35 leaves out 4, 7, ..., 34.
    {"C1k35s", 35, Positions{3, 14}, {15, 34},
     {{2, false, {3, 34, 5}}, {35, true, {2, 33, 4}}, {1, true, {2, 35}}}},
    {"H10304", 37, Positions{2, 17}, {18, 36}, {{1, false, {2, 19}}, {37, true, {19, 36}}}},
    {"H10302", 37, std::nullopt, {2, 36}, {{1, false, {2, 19}}, {37, true, {19, 36}}}},
}};
// clang-format on

bool one(const QString& bits, int position) {
    return bits.at(position - 1) == QLatin1Char('1');
}

quint64 numberAt(const QString& bits, Positions positions) {
    quint64 number = 0;
    for (int position = positions.first; position <= positions.last; ++position)
        number = (number << 1) | (one(bits, position) ? 1 : 0);
    return number;
}

bool holds(const QString& bits, const Parity& parity) {
    int ones = one(bits, parity.bit) ? 1 : 0;
    for (int position = 1; position <= bits.size(); ++position)
        if (parity.covers.contains(position) && one(bits, position))
            ++ones;
    return (ones % 2 == 1) == parity.odd;
}

bool parityHolds(const QString& bits, const Format& format) {
    for (const Parity& parity : format.parity)
        if (!holds(bits, parity))
            return false;
    return true;
}

bool isBitText(const QString& bits) {
    for (QChar c : bits)
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return false;
    return true;
}

} // namespace

QList<Reading> decode(const QString& bits) {
    QList<Reading> readings;
    if (!isBitText(bits))
        return readings;
    for (const Format& format : Formats) {
        if (bits.size() != format.length)
            continue;
        Reading reading;
        reading.name = QString::fromLatin1(format.name);
        if (format.facility)
            reading.facility = numberAt(bits, *format.facility);
        reading.card = numberAt(bits, format.card);
        reading.parityOk = parityHolds(bits, format);
        readings.append(reading);
    }
    return readings;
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

} // namespace cardformats
