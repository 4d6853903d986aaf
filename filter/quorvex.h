// Quorvex: splits a card's raw bits into facility code and ID by a mask of parity ("P"),
// facility ("F") and ID ("I") positions, and offers the conversions it is built from.
//
// Hosts call the eight methods by name through the meta-object system. They are declared in
// their dispatch order (Mask first, HexToDec last) and nothing else is invokable on this
// class, so metaObject()->method(methodOffset() + k) is the k-th of them. The control keeps
// no state: every method is a function of its arguments, several of which are written
// through references. Errors are not trapped; they leave as QuorvexError, and whatever a
// reference argument held at that moment stays there.
#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

class Quorvex : public QWidget {
    Q_OBJECT

public:
    explicit Quorvex(QWidget* parent = nullptr);

    // Keeps every bit of bufferbin whose mask character is not "P" in buf, the "F" bits in
    // FAC and the "I" bits in ID, each without leading zeros. A mask longer than bufferbin
    // pads the caller's bufferbin with leading zeros first.
    Q_INVOKABLE void Mask(QString& bufferbin, QString& buf, QString& Filter, QString& FAC,
                          QString& ID);
    // Hex2Bin of BufHex, cut to the mask's length from the right, then Mask: the mask's last
    // character lines up with the least significant bit.
    Q_INVOKABLE void DoTheSplit(QString& Filter1, QString& BufHex, QString& FAC, QString& ID);
    // Invalid QVariant when pValue holds no "1"; int below 2^31; double from 2^31.
    Q_INVOKABLE QVariant BinaryToDecimal(QString pValue);
    // Decimal text in at most two pieces, each through dec2bin; BinBuf2 is written only for
    // texts of ten characters or more.
    Q_INVOKABLE void Decimal2Bin(QString& buffer, QString& BinBuf1, QString& BinBuf2);
    // Bits of a number below 2^31, "Too big" from 2^31 on.
    Q_INVOKABLE QString dec2bin(QVariant& mynum);
    // Appends the four-bit groups of BufHex's digits to BinBuf (which is not cleared).
    Q_INVOKABLE void Hex2Bin(QString& BufHex, QString& BinBuf);
    // Bits of Number without leading zeros; a negative number gets a minus sign.
    Q_INVOKABLE QString Binary(qint32& Number);
    // Positional sum of the digits' values in double precision.
    Q_INVOKABLE double HexToDec(QString& strHex);
};
