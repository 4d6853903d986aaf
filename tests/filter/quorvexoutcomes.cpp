/*
 * Feeds seeded pseudo-random inputs to eight invokable methods of a control and condenses what
 * they do into one SHA-256 digest per method, so that a change in behaviour shows as a changed
 * digest. For a call, a Recorder method draws the inputs from its Source, writes them into a Line,
 * invokes the method by name and appends the result or error and what the variables hold
 * afterwards. Lines go into the hash in call order and, if there is a sink, to the sink as well.
 * The order of draws is part of the recorded data: one draw more or less shifts the inputs that
 * follow in that stream.
 */
#include "quorvexoutcomes.h"

#include "filter/quorvexerror.h"

#include <QCryptographicHash>
#include <QMetaObject>
#include <QSize>
#include <QString>
#include <QVariant>

#include <array>
#include <bit>
#include <cmath>
#include <exception>
#include <limits>
#include <random>

namespace QuorvexOutcomes {
namespace {

// The random source: mt19937_64 yields the same numbers everywhere, and the helpers below
// use nothing whose results the standard leaves to the library.
class Source {
public:
    // Sources are handed on by reference throughout. A copy would repeat numbers already due to
    // the original.
    explicit Source(quint64 seed) : m_engine(seed) {}

    quint64 next() { return m_engine(); }
    // 0 to n - 1.
    int below(int n) { return static_cast<int>(next() % static_cast<quint64>(n)); }
    // Both ends are included: between(-70, 70) is -70 + below(141). high must not be less than
    // low, since below needs a positive n for its remainder.
    int between(int low, int high) { return low + below(high - low + 1); }
    // With chance 0 the answer is always false, but a number is still drawn.
    bool perMille(int chance) { return below(1000) < chance; }
    template <typename T, std::size_t N> const T& pick(const std::array<T, N>& from) {
        return from[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }

private:
    std::mt19937_64 m_engine;
};

// A text of length characters from usual, with about oddPerMille of them from odd instead.
QString text(Source& source, QStringView usual, QStringView odd, int length, int oddPerMille) {
    QString result;
    result.reserve(length);
    for (int i = 0; i < length; ++i) {
        // Two numbers are drawn per character, one for the choice of alphabet and one for the
        // place in it, even when oddPerMille is 0. Neither alphabet may be empty, because its size
        // is the divisor in below.
        const QStringView from = source.perMille(oddPerMille) ? odd : usual;
        result.append(from.at(source.below(static_cast<int>(from.size()))));
    }
    return result;
}

// Characters that are not what a method expects: lower-case and further letters, blanks,
// punctuation, signs, Latin-1 and other letters, digits of other scripts, a lone surrogate.
const QString OddCharacters =
    QStringLiteral("abcdefGHIJKXYZgxyz :;@-+.,/`~\t\u00e9\u20ac\u0663\uff10") + QChar(0xd83d);

QString hexText(Source& source, int length) {
    // The chance is settled once for the whole text: about 70 percent of the texts hold upper-case
    // hex digits only, and in the rest some 15 percent of the characters come from the odd set.
    // With a chance per character alone, nearly all long texts would hold an odd character.
    return text(source, u"0123456789ABCDEF", OddCharacters, length, source.perMille(700) ? 0 : 150);
}

QString bitText(Source& source, int length) {
    // The odd set contains 0 and 1 too, so an odd pick is not always a wrong character: two of its
    // seven are bits, which leaves about 7 wrong characters in 100 in such a text.
    return text(source, u"01", u"01x2 aI", length, source.perMille(800) ? 0 : 100);
}

QString maskText(Source& source, int length) {
    return text(source, u"PFI", u"pfiX0 ", length, source.perMille(800) ? 0 : 100);
}

QString decimalText(Source& source, int length) {
    return text(source, u"0123456789", u" \t+-.eEdDx,&H", length, source.perMille(700) ? 0 : 80);
}

// What a caller may have left in a variable before a call.
QString leftover(Source& source) {
    // Both a null string and strings with text are in here, so the lines can show whether a method
    // replaces, extends or leaves alone what a variable held.
    static const std::array<QString, 4> kinds = {QString(), QStringLiteral("old"),
                                                 QStringLiteral("0110"), QStringLiteral("x")};
    return source.pick(kinds);
}

// Mostly short, now and then longer; the limits of the methods are asked for separately.
int usualLength(Source& source, int shortest, int longest) {
    // With longest = 1100, 85 percent of the lengths are 0 to 12, 10.5 percent are 0 to 40 and 4.5
    // percent are 0 to 1100. shortest must not exceed the smaller of longest and 12, or between
    // gets an empty range.
    if (source.perMille(850))
        return source.between(shortest, std::min(longest, 12));
    if (source.perMille(700))
        return source.between(shortest, std::min(longest, 40));
    return source.between(shortest, longest);
}

// A string's text; a null string (one never given any text) is told apart from an empty one.
QByteArray quoted(const QString& value) {
    if (value.isNull())
        return "null";
    QByteArray out = "\"";
    for (const QChar c : value) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'"' && c != u'\\')
            out.append(static_cast<char>(c.unicode()));
        else
            out.append("\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0'));
    }
    return out + '"';
}

QByteArray doubleText(double value) {
    // The bit pattern makes the comparison exact and tells -0.0 from 0.0 and one NaN from another;
    // the decimal form is there for the reader. 1.5 gives 3ff8000000000000(1.5).
    return QByteArray::number(std::bit_cast<quint64>(value), 16) + '(' +
           QByteArray::number(value, 'g', 17) + ')';
}

QByteArray variantText(const QVariant& value) {
    if (!value.isValid())
        return "empty";
    // The type name leads the text, so the int 5 and the string "5" give different lines even
    // though both convert to the same text.
    const QByteArray type = value.metaType().name();
    switch (value.typeId()) {
    case QMetaType::Double:
        return type + ':' + doubleText(value.toDouble());
    case QMetaType::Float:
        // Widening a float to double is exact, so doubleText shows the float's true value, though
        // with the bits of a double.
        return type + ':' + doubleText(value.toFloat());
    case QMetaType::QString:
        return type + ':' + quoted(value.toString());
    case QMetaType::QByteArray:
        // Latin-1 maps each byte to one character, so no byte is lost before quoted escapes it.
        return type + ':' + quoted(QString::fromLatin1(value.toByteArray()));
    case QMetaType::QChar:
        return type + ':' + quoted(QString(value.toChar()));
    case QMetaType::QSize:
        return type + ':' + QByteArray::number(value.toSize().width()) + 'x' +
               QByteArray::number(value.toSize().height());
    default:
        return type + ':' + value.toString().toLatin1();
    }
}

// One call's line: what went in, then what came out or the error that left the method.
class Line {
public:
    explicit Line(QByteArray inputs) : m_text(std::move(inputs)) {}

    // call returns what invokeMethod returned, so "not found" means that no method with that name
    // and those parameters could be invoked. An exception is turned into text and the run goes on
    // with the next call; the variables then keep whatever the method had written before it threw,
    // and the caller still records them.
    template <typename Call> void run(Call call) {
        try {
            m_text += call() ? " | found" : " | not found";
        } catch (const QuorvexError& error) {
            // QuorvexError has its own handler because its number belongs to the outcome: an error
            // with another number but the same message must change the digest.
            m_text += " | error " + QByteArray::number(error.number()) + ' ' + error.what();
        } catch (const std::exception& error) {
            m_text += QByteArray(" | foreign error ") + error.what();
        }
    }
    void add(const char* name, const QByteArray& value) { m_text += " | " + (name + value); }
    const QByteArray& text() const { return m_text; }

private:
    QByteArray m_text;
};

// The methods' calls: each adds its lines to one digest.
class Recorder {
public:
    Recorder(QObject* control, const LineSink& sink) : m_control(control), m_sink(sink) {}

    Digest mask(Source& source, int calls);
    Digest doTheSplit(Source& source, int calls);
    Digest binaryToDecimal(Source& source, int calls);
    Digest decimal2Bin(Source& source, int calls);
    Digest dec2bin(Source& source, int calls);
    Digest hex2Bin(Source& source, int calls);
    Digest binary(Source& source, int calls);
    Digest hexToDec(Source& source, int calls);

private:
    // The running state of one method's digest. It is passed by reference because a
    // QCryptographicHash can't be copied.
    struct Sum {
        explicit Sum(const char* name) : digest{name, 0, {}} {}
        Digest digest;
        QCryptographicHash hash{QCryptographicHash::Sha256};
    };
    void add(Sum& sum, const Line& line) {
        sum.hash.addData(line.text());
        // The newline marks where a line ends. Without it the lines "ab" and "c" would hash the
        // same as "a" and "bc". The sink gets the line without it.
        sum.hash.addData("\n");
        ++sum.digest.calls;
        if (m_sink)
            m_sink(sum.digest.method, line.text());
    }
    // Call this once, after the last add: only here does the hash reach the digest, as 64
    // lower-case hex digits.
    static Digest done(Sum& sum) {
        sum.digest.sha256 = sum.hash.result().toHex();
        return sum.digest;
    }

    // Not owned. The control must outlive the recorder, and it is the same object for all calls,
    // so any state it keeps carries over from call to call.
    QObject* m_control;
    // A reference to the caller's sink, which must live as long as the recorder. It may be empty,
    // which add checks before calling it.
    const LineSink& m_sink;
};

// Variables a call gets by reference; two parameters may name the same one, as a caller that
// passes one variable twice does. alias[k] is the variable of parameter k.
template <std::size_t N> struct Variables {
    std::array<QString, N> values;
    std::array<std::size_t, N> alias{};

    Variables() {
        // At first each parameter has its own variable. maybeShare relies on this: it changes one
        // entry only, so the entry it points to still names itself and one lookup is enough.
        for (std::size_t k = 0; k < N; ++k)
            alias[k] = k;
    }
    // Goes through alias, so two parameters that share get a reference to the same QString, and
    // what the method writes through one it sees through the other.
    QString& operator[](std::size_t parameter) { return values[alias[parameter]]; }
    // Now and then two parameters (from the pairs allowed) share one variable.
    template <std::size_t M>
    void maybeShare(Source& source, const std::array<std::pair<int, int>, M>& pairs) {
        if (!source.perMille(120))
            return;
        const auto& [first, second] = source.pick(pairs);
        // The second parameter takes over the first one's variable. With the pair {1, 3} of five,
        // alias becomes 0 1 2 1 4: v[3] is then values[1], and values[3] is still listed among the
        // inputs but never reaches the method.
        alias[static_cast<std::size_t>(second)] = static_cast<std::size_t>(first);
    }
    // Goes at the head of the line, so that a call with a shared variable can't be mistaken for
    // one with separate variables of equal text.
    QByteArray sharing() const {
        QByteArray out = "vars";
        for (const std::size_t a : alias)
            out += ' ' + QByteArray::number(static_cast<int>(a));
        return out;
    }
    void addAfter(Line& line) {
        // Lists each variable that is in use once, in parameter order. A parameter whose alias
        // points elsewhere is skipped, since its own slot was not passed.
        for (std::size_t k = 0; k < N; ++k)
            if (alias[k] == k)
                line.add("after=", quoted(values[k]));
    }
};

Digest Recorder::mask(Source& source, int calls) {
    // bufferbin, buf, Filter, FAC, ID. buf and bufferbin are never shared: the call would
    // feed its own output.
    static const std::array<std::pair<int, int>, 9> pairs = {
        {{3, 4}, {1, 3}, {1, 4}, {0, 2}, {2, 3}, {2, 4}, {1, 2}, {0, 3}, {0, 4}}};
    Sum sum("Mask");
    for (int n = 0; n < calls; ++n) {
        Variables<5> v;
        // The elements of a braced list are evaluated from left to right, so the draws happen in
        // the order written. As arguments of an ordinary function call they would have no fixed
        // order.
        v.values = {bitText(source, usualLength(source, 0, 120)), leftover(source),
                    maskText(source, usualLength(source, 0, 120)), leftover(source),
                    leftover(source)};
        v.maybeShare(source, pairs);
        // The inputs are turned into text before the call, because the method gets references and
        // may overwrite them.
        QByteArray inputs = v.sharing();
        for (const QString& value : v.values)
            inputs += ' ' + quoted(value);
        Line line(inputs);
        // The calls are direct so that the method runs at once, on these very variables, and its
        // exceptions arrive in run. The types in Q_ARG are matched by name against the method's
        // signature, so QString& must not be shortened to QString here.
        line.run([&] {
            return QMetaObject::invokeMethod(m_control, "Mask", Qt::DirectConnection,
                                             Q_ARG(QString&, v[0]), Q_ARG(QString&, v[1]),
                                             Q_ARG(QString&, v[2]), Q_ARG(QString&, v[3]),
                                             Q_ARG(QString&, v[4]));
        });
        v.addAfter(line);
        add(sum, line);
    }
    return done(sum);
}

Digest Recorder::doTheSplit(Source& source, int calls) {
    // Filter1, BufHex, FAC, ID.
    static const std::array<std::pair<int, int>, 6> pairs = {
        {{2, 3}, {0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}}};
    // Around the longest text whose digits before the last eight still fit a 16-bit count.
    static const std::array<int, 4> limits = {32774, 32775, 32776, 32767};
    Sum sum("DoTheSplit");
    for (int n = 0; n < calls; ++n) {
        // Calls 499, 999 and so on up to 3999 take a limit length, 8 of 4000. Of these lengths
        // 32775 leaves 32767 digits before the last eight, the largest signed 16-bit number, and
        // 32776 leaves 32768, one too many.
        const int hexLength = n % 500 == 499 ? source.pick(limits) : usualLength(source, 0, 40);
        Variables<4> v;
        v.values = {maskText(source, usualLength(source, 0, 80)), hexText(source, hexLength),
                    leftover(source), leftover(source)};
        v.maybeShare(source, pairs);
        QByteArray inputs = v.sharing();
        for (const QString& value : v.values)
            inputs += ' ' + quoted(value);
        Line line(inputs);
        line.run([&] {
            return QMetaObject::invokeMethod(m_control, "DoTheSplit", Qt::DirectConnection,
                                             Q_ARG(QString&, v[0]), Q_ARG(QString&, v[1]),
                                             Q_ARG(QString&, v[2]), Q_ARG(QString&, v[3]));
        });
        v.addAfter(line);
        add(sum, line);
    }
    return done(sum);
}

Digest Recorder::binaryToDecimal(Source& source, int calls) {
    static const std::array<int, 4> limits = {32766, 32767, 32768, 32769};
    Sum sum("BinaryToDecimal");
    for (int n = 0; n < calls; ++n) {
        // Ten of the 4000 calls take a length around 32767. Among the others, the rare long ones
        // can pass 1024 digits: a text with its first 1 at the 1025th place from the right is at
        // least 2 to the power 1024, more than a double can hold.
        const int length = n % 400 == 399 ? source.pick(limits) : usualLength(source, 0, 1100);
        const QString bits = bitText(source, length);
        Line line(quoted(bits));
        // A marker that stays in place when the method is not found or throws, so that such a call
        // can't look like one that returned an empty value.
        QVariant result = QStringLiteral("not written");
        line.run([&] {
            return QMetaObject::invokeMethod(m_control, "BinaryToDecimal", Qt::DirectConnection,
                                             Q_RETURN_ARG(QVariant, result), Q_ARG(QString, bits));
        });
        line.add("result=", variantText(result));
        add(sum, line);
    }
    return done(sum);
}

Digest Recorder::decimal2Bin(Source& source, int calls) {
    // buffer, BinBuf1, BinBuf2.
    static const std::array<std::pair<int, int>, 3> pairs = {{{1, 2}, {0, 1}, {0, 2}}};
    Sum sum("Decimal2Bin");
    for (int n = 0; n < calls; ++n) {
        Variables<3> v;
        // Up to 25 characters, so some of the numbers go beyond 32 and even 64 bits; the largest
        // unsigned 64-bit number has 20 digits.
        v.values = {decimalText(source, usualLength(source, 0, 25)), leftover(source),
                    leftover(source)};
        // Ten-digit texts around the cut at 214748364.
        if (source.perMille(150))
            v.values[0] = QString::number(2147483600LL + source.below(100)) +
                          decimalText(source, source.below(4));
        v.maybeShare(source, pairs);
        QByteArray inputs = v.sharing();
        for (const QString& value : v.values)
            inputs += ' ' + quoted(value);
        Line line(inputs);
        line.run([&] {
            return QMetaObject::invokeMethod(m_control, "Decimal2Bin", Qt::DirectConnection,
                                             Q_ARG(QString&, v[0]), Q_ARG(QString&, v[1]),
                                             Q_ARG(QString&, v[2]));
        });
        v.addAfter(line);
        add(sum, line);
    }
    return done(sum);
}

QVariant randomNumber(Source& source) {
    const auto someInt = [&] {
        // Half of the numbers are small and half are any 32-bit pattern, taken from the low half
        // of the draw and read as signed.
        return source.perMille(500) ? source.between(-70, 70)
                                    : static_cast<int>(static_cast<quint32>(source.next()));
    };
    const auto someDouble = [&] {
        switch (source.below(8)) {
        case 0:
            // Exact halves tell rounding rules apart: 2.5 becomes 2 when ties go to the even
            // number and 3 when they go away from zero.
            return someInt() + 0.5;
        case 1:
            // Eighths are exact in binary, so the fraction the method sees is the one meant: 12
            // gives 1.5 and 13 gives 1.625.
            return someInt() / 8.0;
        case 2:
            // Steps of a quarter around the end of the signed 32-bit range, from 2147483647.25 to
            // 2147483648.75. A double holds them all exactly.
            return std::ldexp(1.0, 31) + source.between(-3, 3) * 0.25;
        case 3: {
            // One draw a statement: the order of a call's arguments is the compiler's choice.
            const int exponent = source.between(0, 70);
            const int mantissa = source.between(-9, 9);
            return std::ldexp(static_cast<double>(mantissa), exponent);
        }
        case 4: {
            static const std::array<double, 5> unusual = {
                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                std::numeric_limits<double>::quiet_NaN(), 1e300, -0.0};
            return source.pick(unusual);
        }
        default:
            return static_cast<double>(someInt()) * (source.perMille(500) ? 1.0 : 0.001);
        }
    };
    // The number of case labels sets the weight: ints get three parts in twelve, doubles two, and
    // the other kinds one each.
    switch (source.below(12)) {
    case 0:
    case 1:
    case 2:
        return QVariant(someInt());
    case 3:
    case 4:
        return QVariant(someDouble());
    case 5:
        // The shift spreads the magnitudes: by 0 it leaves the full 64 bits, by 62 only -2 to 1.
        // Without it nearly all the numbers would be huge. The sign is kept.
        return QVariant(static_cast<qlonglong>(source.next()) >> source.between(0, 62));
    case 6:
        return QVariant(static_cast<uint>(source.next()));
    case 7:
        return QVariant(source.perMille(500));
    case 8:
        return QVariant(QString::number(someDouble(), 'g', source.between(1, 17)));
    case 9:
        return QVariant(decimalText(source, usualLength(source, 0, 14)));
    case 10: {
        // Kinds other than the plain numbers and strings above, with the empty variant among them.
        static const std::array<QVariant, 6> others = {QVariant(),
                                                       QVariant(QSize(1, 2)),
                                                       QVariant(QByteArray("12")),
                                                       QVariant(QChar(u'7')),
                                                       QVariant(2.5f),
                                                       QVariant(QByteArray(" 3e2 "))};
        return source.pick(others);
    }
    default:
        return QVariant(QString::number(someInt()));
    }
}

Digest Recorder::dec2bin(Source& source, int calls) {
    Sum sum("dec2bin");
    for (int n = 0; n < calls; ++n) {
        // Not const, because the method takes the variant by reference and may change it.
        QVariant number = randomNumber(source);
        Line line(variantText(number));
        QString result = QStringLiteral("not written");
        line.run([&] {
            return QMetaObject::invokeMethod(m_control, "dec2bin", Qt::DirectConnection,
                                             Q_RETURN_ARG(QString, result),
                                             Q_ARG(QVariant&, number));
        });
        line.add("result=", quoted(result));
        // The text includes the type, so a variant converted in place shows up even if its value
        // reads the same.
        line.add("after=", variantText(number));
        add(sum, line);
    }
    return done(sum);
}

Digest Recorder::hex2Bin(Source& source, int calls) {
    // BufHex, BinBuf.
    static const std::array<std::pair<int, int>, 1> pairs = {{{0, 1}}};
    static const std::array<int, 4> limits = {32765, 32766, 32767, 32768};
    Sum sum("Hex2Bin");
    for (int n = 0; n < calls; ++n) {
        // Eight of the 4000 calls take one of the limit lengths, which lie on both sides of 32767;
        // the rest are at most 300 long.
        const int length = n % 500 == 499 ? source.pick(limits) : usualLength(source, 0, 300);
        Variables<2> v;
        v.values = {hexText(source, length), leftover(source)};
        v.maybeShare(source, pairs);
        QByteArray inputs = v.sharing();
        for (const QString& value : v.values)
            inputs += ' ' + quoted(value);
        Line line(inputs);
        line.run([&] {
            return QMetaObject::invokeMethod(m_control, "Hex2Bin", Qt::DirectConnection,
                                             Q_ARG(QString&, v[0]), Q_ARG(QString&, v[1]));
        });
        v.addAfter(line);
        add(sum, line);
    }
    return done(sum);
}

Digest Recorder::binary(Source& source, int calls) {
    Sum sum("Binary");
    for (int n = 0; n < calls; ++n) {
        qint32 number = 0;
        switch (source.below(10)) {
        case 0:
            // The lowest number or the one above it. The lowest has no positive counterpart in 32
            // bits, so a method that negates its input meets its special case here.
            number = std::numeric_limits<qint32>::min() + source.below(2);
            break;
        case 1:
            number = std::numeric_limits<qint32>::max() - source.below(2);
            break;
        case 2:
        case 3: {
            // One draw a statement: the order of a sum's operands is the compiler's choice, and
            // the recorded outcomes need the same inputs from every build.
            const int sign = source.perMille(500) ? 1 : -1;
            const int power = source.between(0, 30);
            const int offset = source.between(-1, 1);
            // Lands on a power of two or right beside it, where the count of binary digits
            // changes: power 5 with offset -1 and sign -1 gives -31. power stops at 30 so that the
            // sum still fits in 32 bits; 1 << 30 plus 1 is 1073741825.
            number = sign * ((1 << power) + offset);
            break;
        }
        case 4:
        case 5:
        case 6:
            number = source.between(-70, 70);
            break;
        default:
            number = static_cast<qint32>(static_cast<quint32>(source.next()));
        }
        Line line(QByteArray::number(number));
        QString result = QStringLiteral("not written");
        line.run([&] {
            return QMetaObject::invokeMethod(m_control, "Binary", Qt::DirectConnection,
                                             Q_RETURN_ARG(QString, result), Q_ARG(qint32&, number));
        });
        line.add("result=", quoted(result));
        line.add("after=", QByteArray::number(number));
        add(sum, line);
    }
    return done(sum);
}

Digest Recorder::hexToDec(Source& source, int calls) {
    Sum sum("HexToDec");
    for (int n = 0; n < calls; ++n) {
        // One call in twenty gets 250 to 262 digits. 256 hex digits are 1024 bits, so from 257
        // digits on, a number whose first digit is not zero is too large for a double.
        const int length =
            source.perMille(50) ? source.between(250, 262) : usualLength(source, 0, 40);
        QString hex = hexText(source, length);
        Line line(quoted(hex));
        // Reading hex digits gives no negative number by itself, so -1 stands out as the mark of a
        // result that was not written.
        double result = -1.0;
        line.run([&] {
            return QMetaObject::invokeMethod(m_control, "HexToDec", Qt::DirectConnection,
                                             Q_RETURN_ARG(double, result), Q_ARG(QString&, hex));
        });
        line.add("result=", doubleText(result));
        line.add("after=", quoted(hex));
        add(sum, line);
    }
    return done(sum);
}

} // namespace

QList<Digest> record(QObject* control, const LineSink& sink) {
    Recorder recorder(control, sink);
    // One stream per method, so that a change to one method's inputs leaves the others alone.
    const auto stream = [](quint64 k) { return Source(0x51a7c0de0000ULL + k); };
    // A further method should take the next free number; renumbering the existing streams would
    // change their inputs and thus their digests.
    Source s0 = stream(0), s1 = stream(1), s2 = stream(2), s3 = stream(3), s4 = stream(4),
           s5 = stream(5), s6 = stream(6), s7 = stream(7);
    // The list is evaluated from left to right, so the methods run, and the sink gets their lines,
    // in the order of the digests. The count of calls is part of what is hashed: another count
    // gives another digest even if no outcome changed.
    return {recorder.mask(s0, 4000),
            recorder.doTheSplit(s1, 4000),
            recorder.binaryToDecimal(s2, 4000),
            recorder.decimal2Bin(s3, 4000),
            recorder.dec2bin(s4, 4000),
            recorder.hex2Bin(s5, 4000),
            recorder.binary(s6, 4000),
            recorder.hexToDec(s7, 4000)};
}

QByteArray toText(const QList<Digest>& digests) {
    QByteArray out = "# method calls sha256 of the outcome lines\n";
    for (const Digest& d : digests)
        out += d.method + ' ' + QByteArray::number(d.calls) + ' ' + d.sha256 + '\n';
    return out;
}

// Reads back what toText writes, in the same order. Blank lines, lines starting with # and lines
// without exactly three fields are passed over in silence, so a damaged line shows only as a
// missing digest.
QList<Digest> fromText(const QByteArray& text) {
    QList<Digest> digests;
    for (const QByteArray& line : text.split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        // simplified trims the ends and reduces runs of blanks to one space, so extra spacing or a
        // carriage return at the end adds no field.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 3)
            continue;
        // A count that is not a number becomes 0 here and is not reported.
        digests.append(Digest{fields[0], fields[1].toInt(), fields[2]});
    }
    return digests;
}

} // namespace QuorvexOutcomes
