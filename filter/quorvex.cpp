#include "quorvex.h"

#include "quorvexerror.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QPixmap>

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

// Steps a 16-bit loop counter; stepping past 32767 overflows, so a loop that has to reach
// 32767 fails after its last pass.
qint16 next16(qint16 counter) {
    if (counter == std::numeric_limits<qint16>::max())
        throw QuorvexError(QuorvexError::Overflow);
    return static_cast<qint16>(counter + 1);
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

// The nearest 32-bit integer; a value outside that range overflows.
qint32 toInt32(double x) {
    const double r = roundHalfEven(x);
    if (!(r >= -TwoTo31 && r < TwoTo31))
        throw QuorvexError(QuorvexError::Overflow);
    return static_cast<qint32>(r);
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

// The decimal text of a number, 15 significant digits.
QString numberText(double value) {
    return QString::number(value, 'g', 15);
}

void stripLeadingZeros(QString& bits) {
    qsizetype first = 0;
    while (first < bits.size() && bits.at(first) == QLatin1Char('0'))
        ++first;
    bits.remove(0, first);
}

} // namespace

Quorvex::Quorvex(QWidget* parent) : QWidget(parent) {
    // 1170 x 1200 twips, 15 twips to the pixel.
    resize(78, 80);
    setAutoFillBackground(true);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    setPalette(surface);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(0, 0, 41, 33); // 615 x 495 twips
    picture->setPixmap(QPixmap(QStringLiteral(":/quorvex/quorvex.png")));
}

void Quorvex::Mask(QString& bufferbin, QString& buf, QString& Filter, QString& FAC, QString& ID) {
    buf = QString();
    ID = QString();
    FAC = QString();
    // A longer mask lines up with the right end of the data: the caller's text is padded.
    if (Filter.size() > bufferbin.size())
        bufferbin.prepend(QString(Filter.size() - bufferbin.size(), QLatin1Char('0')));
    // Otherwise the mask lines up with the left end; bits beyond its end go to buf only.
    for (qsizetype k = 0; k < bufferbin.size(); ++k) {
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

void Quorvex::DoTheSplit(QString& Filter1, QString& BufHex, QString& FAC, QString& ID) {
    // The last eight digits and those before them are converted apart; every digit gives its
    // own group, so together they are the bits of the whole text.
    QString low;
    QString lowHex = BufHex.right(8);
    this->Hex2Bin(lowHex, low);
    QString high;
    if (BufHex.size() > 8) {
        QString highHex = BufHex.left(BufHex.size() - 8);
        this->Hex2Bin(highHex, high);
    }
    // The mask's last character lines up with the least significant bit: leading bits beyond
    // the mask are dropped here, a longer mask has Mask pad the data with zeros.
    QString bits = high + low;
    if (bits.size() > Filter1.size())
        bits = bits.right(Filter1.size());
    QString nonParity;
    this->Mask(bits, nonParity, Filter1, FAC, ID);
}

QVariant Quorvex::BinaryToDecimal(QString pValue) {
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

void Quorvex::Decimal2Bin(QString& buffer, QString& BinBuf1, QString& BinBuf2) {
    const auto bits = [this](const QString& decimal) {
        QVariant number(decimal);
        return this->dec2bin(number);
    };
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

QString Quorvex::dec2bin(QVariant& mynum) {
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

void Quorvex::Hex2Bin(QString& BufHex, QString& BinBuf) {
    // BinBuf is not cleared: the groups go after whatever it holds.
    const qint16 count = count16(BufHex.size());
    for (qint16 i = 1; i <= count; i = next16(i)) {
        QString digit = BufHex.mid(i - 1, 1);
        const double value = this->HexToDec(digit);
        qint32 whole = toInt32(readNumber(numberText(value)));
        QString group = this->Binary(whole);
        if (group.size() < 4)
            group.prepend(QStringLiteral("0000").left(4 - group.size()));
        BinBuf.append(group);
    }
}

QString Quorvex::Binary(qint32& Number) {
    // The magnitude of -2^31 does not fit in 32 bits.
    if (Number == std::numeric_limits<qint32>::min())
        throw QuorvexError(QuorvexError::Overflow);
    if (std::abs(Number) < 2)
        return QString::number(Number);
    qint32 half = Number / 2;
    return this->Binary(half) + QString::number(std::abs(Number % 2));
}

double Quorvex::HexToDec(QString& strHex) {
    // Digits 0 to 9 count as themselves, every other character as its code minus 55: "A" to
    // "F" give 10 to 15, "G" 16, and lower-case "a" to "f" 42 to 47; callers rely on that.
    const qsizetype n = strHex.size();
    double result = 0.0;
    for (qsizetype i = 1; i <= n; ++i) {
        const QChar c = strHex.at(i - 1);
        const double value = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                 ? double(c.unicode() - u'0')
                                 : double(c.unicode()) - 55.0;
        // 16^256 is beyond the double range. A product or sum beyond it is infinite.
        const qsizetype exponent = n - i;
        if (exponent >= 256)
            throw QuorvexError(QuorvexError::Overflow);
        result = std::ldexp(1.0, static_cast<int>(4 * exponent)) * value + result;
    }
    return result;
}
