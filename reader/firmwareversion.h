#pragma once

#include <QString>
#include <QtGlobal>

// A reader's version word: its four lowest nibbles are four digits, the highest first.
// d2 is the major and d3 the minor version (0x0312 is version 3.1).
struct FirmwareVersion {
    int d1 = 0, d2 = 0, d3 = 0, d4 = 0;

    static FirmwareVersion fromWord(qint32 word) {
        return {word >> 12, (word >> 8) & 0xF, (word >> 4) & 0xF, word & 0xF};
    }
    int major() const { return d2; }
    int minor() const { return d3; }
    bool isBelow(int major, int minor) const { return d2 < major || (d2 == major && d3 < minor); }

    // "v " then d1 d2 "." d3 d4, each digit after one blank (a minus sign instead for a
    // negative one): 0x0312 gives "v  0 3. 1 2". What the reader can do is known from the
    // digits (Capabilities), never from this text.
    QString text() const {
        const auto digit = [](int d) {
            return d < 0 ? QString::number(d) : u' ' + QString::number(d);
        };
        return QStringLiteral("v ") + digit(d1) + digit(d2) + u'.' + digit(d3) + digit(d4);
    }

    // The version of a 16-bit word in one word for a table or a file name: "v05.61" for
    // 0x0561, each nibble one hexadecimal digit. 0 (no reader answered) and 0xFFFF (nothing
    // read) hold no version: "unknown".
    static QString compactText(qint32 word) {
        const int bits = word & 0xFFFF;
        if (bits == 0 || bits == 0xFFFF)
            return QStringLiteral("unknown");
        const auto digit = [bits](int shift) {
            return QString::number((bits >> shift) & 0xF, 16).toUpper();
        };
        return u'v' + digit(12) + digit(8) + u'.' + digit(4) + digit(0);
    }
};
