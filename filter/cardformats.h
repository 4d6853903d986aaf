// The standard Wiegand card formats a card's bits may be read as: for each format of the
// card's bit count, its facility code, card number and whether its parity bits hold.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace cardformats {

struct Reading {
    QString name;                    // "H10301", "H10306", "C1k35s", "H10304", "H10302"
    std::optional<quint64> facility; // none for a format without a facility code (H10302)
    quint64 card = 0;
    bool parityOk = false;
};

// Every standard format whose length is the number of bits, in the order H10301, H10306,
// C1k35s, H10304, H10302. bits is "0"/"1" text, bit 1 (the first transmitted) first; text
// holding any other character reads as no format.
QList<Reading> decode(const QString& bits);

// The last bitCount bits of hex (hexadecimal digits, most significant first, either case),
// padded with leading zeros to bitCount: a card's bits from the reader's ID bytes. Empty when
// hex holds a character that is not a hexadecimal digit or bitCount is not positive.
QString bitsOfHex(const QString& hex, int bitCount);

} // namespace cardformats
