// Quorvex's arithmetic without a widget: the split of a card's bits by a mask of parity ("P"),
// facility ("F") and ID ("I") positions, and the conversions it is built from. The Quorvex
// control's methods are these functions; a program without a window (Qt Core alone) calls the
// same ones.
//
// bitsplit::method holds the eight operations exactly as the control offers them: arguments by
// reference, written in place, errors thrown as QuorvexError and whatever a reference argument
// held at that moment left there. doTheSplit and binaryToDecimal below are what a host wants:
// no exceptions, nothing half-written.
#pragma once

#include "filter/quorvexerror.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace bitsplit {

// Facility and ID bits of hex (hexadecimal ID text, upper case, most significant digit first)
// by mask, whose last character lines up with the least significant bit. fac and id are
// cleared first; false, with both empty, when the split fails (hex of 32775 digits or more:
// those before the last eight are too many to count).
bool doTheSplit(const QString& mask, const QString& hex, QString& fac, QString& id);

// The number the bits stand for: invalid when bits hold no "1" or are too long to count (more
// than 32767 characters); an int below 2^31, a double from there on.
QVariant binaryToDecimal(const QString& bits);

namespace method {

// Keeps every bit of bufferbin whose mask character is not "P" in buf, the "F" bits in fac
// and the "I" bits in id, each without leading zeros. A filter longer than bufferbin pads the
// caller's bufferbin with leading zeros first. Any two of the arguments may be one variable.
void mask(QString& bufferbin, QString& buf, QString& filter, QString& fac, QString& id);
// hex2Bin of hex, cut to the filter's length from the right, then mask.
void doTheSplit(QString& filter, QString& hex, QString& fac, QString& id);
// Invalid QVariant when bits hold no "1"; int below 2^31; double from 2^31.
QVariant binaryToDecimal(const QString& bits);
// Decimal text in at most two pieces, each through dec2bin; bin2 is written only for texts of
// ten characters or more.
void decimal2Bin(const QString& decimal, QString& bin1, QString& bin2);
// Bits of a number below 2^31, "Too big" from 2^31 on.
QString dec2bin(const QVariant& number);
// Appends the four-bit groups of hex's digits to bits (which is not cleared); the two may be
// one variable.
void hex2Bin(const QString& hex, QString& bits);
// Bits of number without leading zeros; a negative number gets a minus sign.
QString binary(qint32 number);
// Positional sum of the digits' values in double precision.
double hexToDec(const QString& hex);

} // namespace method

} // namespace bitsplit
