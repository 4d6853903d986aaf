#include "model/numbertext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace numbertext {
namespace {

struct Scan {
    double value = 0;
    qsizetype length = 0; // characters taken from the text
    bool hasDigits = false;
};

bool isDecimalDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

int digitValue(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    const QChar upper = c.toUpper();
    if (upper >= u'A' && upper <= u'F')
        return upper.unicode() - u'A' + 10;
    return -1;
}

// "&H1A", "&O17": the digits of the radix after the prefix, as many as there are.
Scan scanRadix(const QString& text, int radix) {
    Scan scan;
    qsizetype i = 2;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text.at(i));
        if (digit < 0 || digit >= radix)
            break;
        scan.value = scan.value * radix + digit;
        scan.hasDigits = true;
    }
    scan.length = i;
    return scan;
}

// A whole number of up to 19 digits is exact in 64 bits, and its conversion to double rounds
// as strtod's does; anything else (a point, an exponent, more digits) goes to strtod.
constexpr qsizetype kExactDigits = 19;

// Sign, digits, one decimal point, exponent introduced by E or D.
Scan scanDecimal(const QString& text) {
    Scan scan;
    qsizetype i = 0;
    const bool negative = i < text.size() && text.at(i) == u'-';
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    const qsizetype integerStart = i;
    quint64 integer = 0;
    for (; i < text.size() && isDecimalDigit(text.at(i)); ++i)
        integer = integer * 10 + static_cast<quint64>(text.at(i).unicode() - u'0');
    const qsizetype integerDigits = i - integerStart;
    scan.hasDigits = integerDigits > 0;
    qsizetype fractionDigits = 0;
    const bool hasPoint = i < text.size() && text.at(i) == u'.';
    if (hasPoint) {
        const qsizetype fractionStart = ++i;
        for (; i < text.size() && isDecimalDigit(text.at(i)); ++i) {
        }
        fractionDigits = i - fractionStart;
        scan.hasDigits = scan.hasDigits || fractionDigits > 0;
    }
    if (!scan.hasDigits)
        return Scan{};
    scan.length = i;
    // An exponent counts only when digits follow its letter (and optional sign).
    if (i < text.size() && QStringLiteral("EeDd").contains(text.at(i))) {
        qsizetype j = i + 1;
        if (j < text.size() && (text.at(j) == u'+' || text.at(j) == u'-'))
            ++j;
        const qsizetype firstDigit = j;
        for (; j < text.size() && isDecimalDigit(text.at(j)); ++j) {
        }
        if (j > firstDigit)
            scan.length = j;
    }
    if (!hasPoint && scan.length == i && integerDigits <= kExactDigits) {
        const double magnitude = static_cast<double>(integer);
        scan.value = negative ? -magnitude : magnitude;
        return scan;
    }
    std::string ascii;
    for (qsizetype k = 0; k < scan.length; ++k) {
        const char16_t c = text.at(k).unicode();
        ascii += c == u'D' || c == u'd' || c == u'E' ? 'e' : static_cast<char>(c);
    }
    scan.value = std::strtod(ascii.c_str(), nullptr);
    return scan;
}

Scan scanNumber(const QString& text) {
    if (text.size() >= 2 && text.at(0) == u'&') {
        const QChar kind = text.at(1).toUpper();
        if (kind == u'H')
            return scanRadix(text, 16);
        if (kind == u'O')
            return scanRadix(text, 8);
        return Scan{};
    }
    return scanDecimal(text);
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

QString withoutBlanks(const QString& text) {
    // Most texts hold no blank: they are shared, not copied.
    if (std::none_of(text.begin(), text.end(), isBlank))
        return text;
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            compact += c;
    return compact;
}

std::optional<double> wholeNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    const Scan scan = scanNumber(trimmed);
    if (!scan.hasDigits || scan.length != trimmed.size())
        return std::nullopt;
    return scan.value;
}

std::optional<qint16> fit16(double value) {
    if (!std::isfinite(value) || value < std::numeric_limits<qint16>::min() ||
        value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(value);
}

} // namespace

double leadingValue(const QString& text) {
    return scanNumber(withoutBlanks(text)).value;
}

double roundHalfEven(double value) {
    return std::nearbyint(value);
}

qint16 value16(const QString& text) {
    return fit16(roundHalfEven(leadingValue(text))).value_or(0);
}

std::optional<qint16> faithfulValue16(const QString& text) {
    const QString compact = withoutBlanks(text);
    if (compact.isEmpty())
        return 0;
    const Scan scan = scanNumber(compact);
    if (!scan.hasDigits)
        return std::nullopt;
    return fit16(roundHalfEven(scan.value));
}

std::optional<qint16> strictValue16(const QString& text) {
    const auto number = wholeNumber(text);
    if (!number)
        return std::nullopt;
    return fit16(roundHalfEven(*number));
}

std::optional<qint16> strictFloorValue16(const QString& text) {
    const auto number = wholeNumber(text);
    if (!number)
        return std::nullopt;
    return fit16(std::floor(*number));
}

bool isNumber(const QString& text) {
    return wholeNumber(text).has_value();
}

} // namespace numbertext

QString numbertext::doubleText(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    // "-d.dddddddddddddde+XX": 15 significant digits and the exponent after rounding.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    const QString scientific = QString::fromLatin1(buffer);
    const qsizetype e = scientific.indexOf(u'e');
    QString digits = scientific.left(e).remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString result = value < 0 ? QStringLiteral("-") : QString();
    if (exponent >= 15 || exponent < -4) {
        result += digits.left(1);
        if (digits.size() > 1)
            result += u'.' + digits.mid(1);
        result += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        return result + QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    }
    if (exponent < 0)
        return result + QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    const qsizetype integerDigits = exponent + 1;
    if (digits.size() <= integerDigits)
        return result + digits + QString(integerDigits - digits.size(), u'0');
    return result + digits.left(integerDigits) + u'.' + digits.mid(integerDigits);
}

QString numbertext::variantText(const QVariant& number) {
    if (!number.isValid() || number.isNull())
        return QString();
    return doubleText(number.toDouble());
}
