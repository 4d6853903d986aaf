#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <optional>

// The one set of rules by which Tormelin turns field texts into numbers and back.
namespace numbertext {

// The numeric value of a text, unrounded: blanks, tabs and line feeds anywhere are
// ignored; the longest leading decimal number (sign, digits, one point, exponent
// introduced by E or D) is taken; "&H"/"&O" read hexadecimal/octal; 0 when none.
double leadingValue(const QString& text);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// The numeric value of a text as the reader stores it: leadingValue rounded half to
// even; a result outside the signed 16-bit range gives 0.
qint16 value16(const QString& text);

// value16 when that is the number the text holds: nothing when the text does not begin
// with a number ("\"45", "abc") or its number does not fit 16 bits ("70000"), both of
// which value16 turns into 0. A text of blanks alone is 0; "12abc" is 12, as value16 reads it.
std::optional<qint16> faithfulValue16(const QString& text);

// Strict form: the whole text (surrounding blanks allowed) must be one number;
// rounded half to even; nothing when it is not a number or does not fit 16 bits.
std::optional<qint16> strictValue16(const QString& text);

// Strict form for time fields: the whole text must be one number, rounded down
// (1500.7 -> 1500, -0.5 -> -1); nothing when not a number or not within 16 bits.
std::optional<qint16> strictFloorValue16(const QString& text);

// True when the whole text (surrounding blanks allowed) is one number.
bool isNumber(const QString& text);

// Decimal text of a number: digits with a leading "-" for negatives, no blank.
inline QString text(qint64 value) {
    return QString::number(value);
}

// Decimal text of a double as a field shows it: rounded to 15 significant digits, without
// trailing zeros; plain digits from 10^-4 up to below 10^15, exponent form outside that
// range ("1.15292150460685E+18", "1E-05").
QString doubleText(double value);

// Text of a number that may be absent: the empty text when there is none, otherwise the
// number as doubleText shows it.
QString variantText(const QVariant& number);

} // namespace numbertext
