#include "bitsplit.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double TwoTo31 = 2147483648.0;

// Character counts and loop counters of Hex2Bin and BinaryToDecimal are 16-bit signed
// numbers: a count above 32767 overflows when it is taken.
qint16 count16(qsizetype count) {
    if (count > std::numeric_limits<qint16>::max())
        throw QuorvexError(QuorvexError::Overflow);
    return static_cast<qint16>(count);
}

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double x) {
    if (!(std::fabs(x) < 4503599627370496.0)) // 2^52: already whole, or not finite
        return x;
    const double below = std::floor(x);
    const double fraction = x - below;
    if (fraction > 0.5)
        return below + 1;
    if (fraction < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1;
}

// Bit i of a whole number in two's complement form (floor division is the arithmetic shift).
bool bitSet(double whole, int i) {
    if (!std::isfinite(whole))
        return false;
    return std::fmod(std::floor(std::ldexp(whole, -i)), 2.0) != 0.0;
}

// Text that reads as a number: decimal notation with optional sign, point and exponent
// ("E" or "D"), blanks around it allowed. Anything else, the empty text included, is a type
// mismatch. Magnitudes beyond the double range read as infinite.
double readNumber(const QString& text) {
    const qsizetype size = text.size();
    qsizetype at = 0;
    QByteArray number; // the number in the C locale's notation
    const auto next = [&] { return at < size ? text.at(at) : QChar(); };
    const auto skipBlanks = [&] {
        while (next() == QLatin1Char(' ') || next() == QLatin1Char('\t'))
            ++at;
    };
    const auto takeSign = [&] {
        if (next() == QLatin1Char('+') || next() == QLatin1Char('-'))
            number.append(text.at(at++).toLatin1());
    };
    const auto takeDigits = [&] {
        qsizetype digits = 0;
        for (; next() >= QLatin1Char('0') && next() <= QLatin1Char('9'); ++digits)
            number.append(text.at(at++).toLatin1());
        return digits;
    };

    skipBlanks();
    takeSign();
    qsizetype mantissaDigits = takeDigits();
    if (next() == QLatin1Char('.')) {
        number.append('.');
        ++at;
        mantissaDigits += takeDigits();
    }
    if (mantissaDigits == 0)
        throw QuorvexError(QuorvexError::TypeMismatch);
    if (QStringLiteral("eEdD").contains(next())) {
        number.append('e');
        ++at;
        takeSign();
        if (takeDigits() == 0)
            throw QuorvexError(QuorvexError::TypeMismatch);
    }
    skipBlanks();
    if (at != size)
        throw QuorvexError(QuorvexError::TypeMismatch);
    // The notation is valid, so a failed conversion can only be a magnitude beyond the double
    // range; the conversion then gives the infinity or zero it tends to.
    return QLocale::c().toDouble(QLatin1StringView(number));
}

// A variant as a number: nothing counts as 0, true as -1, text must read as a number, any
// other kind of value is a type mismatch.
double numberOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0.0;
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::QString:
        return readNumber(value.toString());
    case QMetaType::QByteArray:
        return readNumber(QString::fromLatin1(value.toByteArray()));
    case QMetaType::QChar:
        return readNumber(QString(value.toChar()));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble();
    default:
        throw QuorvexError(QuorvexError::TypeMismatch);
    }
}

// The value of one character of hexadecimal text: decimal digits count as themselves, every
// other character as its code minus 55, so "A" to "F" give 10 to 15, "G" 16, lower-case "a" to
// "f" 42 to 47 and a blank -23; callers rely on that.
int digitValue(QChar c) {
    const char16_t code = c.unicode();
    return code >= u'0' && code <= u'9' ? code - u'0' : int(code) - 55;
}

// The four-bit groups of the values 0 to 15, most significant bit first.
constexpr char16_t FourBits[16][4] = {
    {'0', '0', '0', '0'}, {'0', '0', '0', '1'}, {'0', '0', '1', '0'}, {'0', '0', '1', '1'},
    {'0', '1', '0', '0'}, {'0', '1', '0', '1'}, {'0', '1', '1', '0'}, {'0', '1', '1', '1'},
    {'1', '0', '0', '0'}, {'1', '0', '0', '1'}, {'1', '0', '1', '0'}, {'1', '0', '1', '1'},
    {'1', '1', '0', '0'}, {'1', '1', '0', '1'}, {'1', '1', '1', '0'}, {'1', '1', '1', '1'}};

void stripLeadingZeros(QString& bits) {
    qsizetype first = 0;
    while (first < bits.size() && bits.at(first) == QLatin1Char('0'))
        ++first;
    bits.remove(0, first);
}

// Mask's walk for callers that pass one variable for two parameters: every bit is appended
// to the fields as it is read, and bufferbin and Filter are read afresh at each position, so
// that a field that is also bufferbin or Filter changes under the walk. The walk's length is
// taken once, before it starts: a buf that is also bufferbin would otherwise grow ahead of
// the walk for ever.
void maskStepByStep(QString& bufferbin, QString& buf, QString& Filter, QString& FAC, QString& ID) {
    const qsizetype size = bufferbin.size();
    for (qsizetype k = 0; k < size; ++k) {
        const QChar bit = bufferbin.at(k);
        const QChar mark = k < Filter.size() ? Filter.at(k) : QChar();
        if (mark != QLatin1Char('P'))
            buf.append(bit);
        if (mark == QLatin1Char('F'))
            FAC.append(bit);
        if (mark == QLatin1Char('I'))
            ID.append(bit);
    }
    stripLeadingZeros(buf);
    stripLeadingZeros(FAC);
    stripLeadingZeros(ID);
}

} // namespace

namespace bitsplit {

bool doTheSplit(const QString& mask, const QString& hex, QString& fac, QString& id) {
    fac.clear();
    id.clear();
    QString filter = mask;
    QString digits = hex;
    try {
        method::doTheSplit(filter, digits, fac, id);
        return true;
    } catch (const std::exception&) {
        fac.clear();
        id.clear();
        return false;
    }
}

QVariant binaryToDecimal(const QString& bits) {
    try {
        return method::binaryToDecimal(bits);
    } catch (const std::exception&) {
        return {};
    }
}

namespace method {

void mask(QString& bufferbin, QString& buf, QString& Filter, QString& FAC, QString& ID) {
    buf = QString();
    ID = QString();
    FAC = QString();
    // A longer mask lines up with the right end of the data: the caller's text is padded.
    if (Filter.size() > bufferbin.size())
        bufferbin.prepend(QString(Filter.size() - bufferbin.size(), QLatin1Char('0')));
    // A caller may pass one variable for two of the parameters; a field then grows while the
    // bits are read, and only the step-by-step walk gives what such a caller gets.
    const bool shared = &buf == &FAC || &buf == &ID || &FAC == &ID || &buf == &Filter ||
                        &FAC == &Filter || &ID == &Filter || &FAC == &bufferbin ||
                        &ID == &bufferbin || &buf == &bufferbin;
    if (shared) {
        maskStepByStep(bufferbin, buf, Filter, FAC, ID);
        return;
    }
    // Otherwise each field is written into a buffer of its final size at most, in one pass;
    // a "0" that would lead a field is not written at all.
    const qsizetype size = bufferbin.size();
    const qsizetype marked = std::min(size, Filter.size());
    const QChar* bits = bufferbin.constData();
    const QChar* marks = Filter.constData();
    QChar* kept = nullptr;
    QChar* facility = nullptr;
    QChar* id = nullptr;
    if (size > 0) {
        buf.resize(size);
        kept = buf.data();
    }
    if (marked > 0) {
        FAC.resize(marked);
        ID.resize(marked);
        facility = FAC.data();
        id = ID.data();
    }
    qsizetype keptSize = 0;
    qsizetype facilitySize = 0;
    qsizetype idSize = 0;
    bool keptAny = size > marked; // bits beyond a short mask always go to buf
    bool facilityAny = false;
    bool idAny = false;
    const auto put = [](QChar* field, qsizetype& fieldSize, QChar bit) {
        if (fieldSize > 0 || bit != QLatin1Char('0'))
            field[fieldSize++] = bit;
    };
    for (qsizetype k = 0; k < marked; ++k) {
        const QChar bit = bits[k];
        const QChar mark = marks[k];
        if (mark == QLatin1Char('P'))
            continue;
        keptAny = true;
        put(kept, keptSize, bit);
        if (mark == QLatin1Char('F')) {
            facilityAny = true;
            put(facility, facilitySize, bit);
        } else if (mark == QLatin1Char('I')) {
            idAny = true;
            put(id, idSize, bit);
        }
    }
    for (qsizetype k = marked; k < size; ++k)
        put(kept, keptSize, bits[k]);
    // A field that no position fed stays the null string it was set to; one whose bits were
    // all zeros is an empty text.
    const auto finish = [](QString& field, bool fed, qsizetype fieldSize) {
        if (fed)
            field.truncate(fieldSize);
        else
            field = QString();
    };
    finish(buf, keptAny, keptSize);
    finish(FAC, facilityAny, facilitySize);
    finish(ID, idAny, idSize);
}

void doTheSplit(QString& Filter1, QString& BufHex, QString& FAC, QString& ID) {
    // The last eight digits and those before them are converted apart (so that only the ones
    // before count against Hex2Bin's limit); every digit gives its own group, so together
    // they are the bits of the whole text.
    const qsizetype digits = BufHex.size();
    QString bits;
    bits.reserve(4 * digits);
    if (digits > 8) {
        const QString highHex = BufHex.left(digits - 8);
        hex2Bin(highHex, bits);
    }
    const QString lowHex = BufHex.right(8);
    hex2Bin(lowHex, bits);
    // The mask's last character lines up with the least significant bit: leading bits beyond
    // the mask are dropped here, a longer mask has Mask pad the data with zeros.
    if (bits.size() > Filter1.size())
        bits.remove(0, bits.size() - Filter1.size());
    QString nonParity;
    mask(bits, nonParity, Filter1, FAC, ID);
}

QVariant binaryToDecimal(const QString& pValue) {
    // Any character other than "1" adds nothing but still doubles the weight. The sum is held
    // as an int while below 2^31 and as a double from there on (exact below 2^53); no "1" at
    // all leaves it empty. Only the counter limits the length: past 1023 characters the weight
    // is infinite, and so is the sum once a "1" stands there.
    const qint16 count = count16(pValue.size());
    bool any = false;
    double sum = 0.0;
    double weight = 1.0;
    for (qint16 i = count; i >= 1; --i) {
        if (pValue.at(i - 1) == QLatin1Char('1')) {
            sum += weight;
            any = true;
        }
        weight *= 2.0;
    }
    if (!any)
        return {};
    if (sum < TwoTo31)
        return QVariant(static_cast<int>(sum));
    return QVariant(sum);
}

void decimal2Bin(const QString& buffer, QString& BinBuf1, QString& BinBuf2) {
    const auto bits = [](const QString& decimal) { return dec2bin(QVariant(decimal)); };
    const qsizetype length = buffer.size();
    if (length < 10) {
        BinBuf1 = bits(buffer);
        return;
    }
    // The first nine of the last ten characters decide where the text is cut. 214748364 is
    // the first nine digits of 2^31 - 1, so a ten-digit low piece can still reach 2^31 and
    // come back "Too big".
    const bool highNine = readNumber(buffer.right(10).left(9)) > 214748364.0;
    if (highNine) {
        BinBuf1 = bits(buffer.right(9));
        BinBuf2 = bits(buffer.left(length - 9));
    } else if (length == 10) {
        BinBuf1 = bits(buffer);
    } else {
        BinBuf1 = bits(buffer.right(10));
        BinBuf2 = bits(buffer.left(length - 10));
    }
}

QString dec2bin(const QVariant& mynum) {
    const double number = numberOf(mynum);
    if (number >= TwoTo31)
        return QStringLiteral("Too big");
    if (std::isnan(number)) // no whole number to test the bits of
        throw QuorvexError(QuorvexError::Overflow);
    // The bit test works on the number rounded to a whole number (halves to even), the stop
    // test on the exact value: 2.5 gives "10", 3.5 gives "00", and a value from 2^31 - 0.5 on
    // tests the bits of 2^31, all clear. A negative number, however large, stops after the
    // first pass with its lowest bit only.
    const double whole = roundHalfEven(number);
    QString result;
    int i = 0;
    do {
        result.prepend(bitSet(whole, i) ? QLatin1Char('1') : QLatin1Char('0'));
        ++i;
    } while (!(std::ldexp(1.0, i) > number));
    return result;
}

void hex2Bin(const QString& BufHex, QString& BinBuf) {
    // BinBuf is not cleared: the groups go after whatever it holds. It may be BufHex itself,
    // so the digits are read from a copy taken before it grows.
    const qint16 count = count16(BufHex.size());
    if (count == 0)
        return;
    const QString hex = BufHex;
    const QChar* digits = hex.constData();
    // Room for four bits a digit, written in place.
    qsizetype at = BinBuf.size();
    BinBuf.resize(at + 4 * qsizetype(count));
    QChar* bits = BinBuf.data();
    for (qint16 i = 0; i < count; ++i) {
        qint32 value = digitValue(digits[i]);
        if (value >= 0 && value < 16) {
            std::copy_n(FourBits[value], 4, reinterpret_cast<char16_t*>(bits + at));
            at += 4;
            continue;
        }
        // Any other character's value is below -7 (no character below "0" is a digit) or
        // above 15: its group is all of Binary's text, five characters or more.
        const QString group = binary(value);
        BinBuf.resize(BinBuf.size() + group.size() - 4);
        bits = BinBuf.data();
        std::copy_n(group.constData(), group.size(), bits + at);
        at += group.size();
    }
    // The 16-bit digit counter steps past 32767 after the last digit of the longest text.
    if (count == std::numeric_limits<qint16>::max())
        throw QuorvexError(QuorvexError::Overflow);
}

QString binary(qint32 Number) {
    // The magnitude of -2^31 does not fit in 32 bits.
    if (Number == std::numeric_limits<qint32>::min())
        throw QuorvexError(QuorvexError::Overflow);
    if (std::abs(Number) < 2)
        return QString::number(Number);
    // The bits of the magnitude, most significant first, after a "-" for a negative number.
    char16_t text[33];
    qsizetype first = sizeof text / sizeof *text;
    for (quint32 magnitude = quint32(std::abs(Number)); magnitude != 0; magnitude >>= 1)
        text[--first] = (magnitude & 1) ? u'1' : u'0';
    if (Number < 0)
        text[--first] = u'-';
    return QString(reinterpret_cast<const QChar*>(text + first),
                   qsizetype(sizeof text / sizeof *text) - first);
}

double hexToDec(const QString& strHex) {
    const qsizetype n = strHex.size();
    double result = 0.0;
    for (qsizetype i = 1; i <= n; ++i) {
        const double value = digitValue(strHex.at(i - 1));
        // 16^256 is beyond the double range. A product or sum beyond it is infinite.
        const qsizetype exponent = n - i;
        if (exponent >= 256)
            throw QuorvexError(QuorvexError::Overflow);
        result = std::ldexp(1.0, static_cast<int>(4 * exponent)) * value + result;
    }
    return result;
}

} // namespace method

} // namespace bitsplit
