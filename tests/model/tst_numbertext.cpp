// The rules by which field texts become the numbers a reader stores.
#include "model/numbertext.h"
#include "reader/record.h"

#include <QtTest>

#include <bit>
#include <cstdlib>

class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    void value16_data();
    void value16();
    void faithfulValue16_data();
    void faithfulValue16();
    void strictValue16_data();
    void strictValue16();
    void strictFloorValue16_data();
    void strictFloorValue16();
    void leadingValueKeepsFractions();
    void leadingValueIsExact_data();
    void leadingValueIsExact();
    void doubleText_data();
    void doubleText();
    void variantTextOfNoNumberIsEmpty();
    void recordIsSixteenZeroBytes();
};

void TestNumberText::value16_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("trailing letters") << "12abc" << 12;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blank inside") << "1 2" << 12;
    QTest::newRow("tab and line feed inside") << "\t1\n2 " << 12;
    QTest::newRow("hex prefix") << "&H1A" << 26;
    QTest::newRow("hex prefix lower case") << "&h1a" << 26;
    QTest::newRow("octal prefix") << "&O17" << 15;
    QTest::newRow("octal stops at 8") << "&O178" << 15;
    QTest::newRow("ampersand alone") << "&" << 0;
    QTest::newRow("above 16 bits") << "40000" << 0;
    QTest::newRow("16-bit maximum") << "32767" << 32767;
    QTest::newRow("16-bit minimum") << "-32768" << -32768;
    QTest::newRow("rounds past the maximum") << "32767.5" << 0;
    QTest::newRow("half to even, down") << "2.5" << 2;
    QTest::newRow("half to even, up") << "3.5" << 4;
    QTest::newRow("negative half to even") << "-0.5" << 0;
    QTest::newRow("negative one and a half") << "-1.5" << -2;
    QTest::newRow("exponent E") << "1E3" << 1000;
    QTest::newRow("exponent D") << "1.5D1" << 15;
    QTest::newRow("exponent without digits") << "7E" << 7;
    QTest::newRow("exponent too big") << "1E400" << 0;
    QTest::newRow("sign alone") << "-" << 0;
    QTest::newRow("plus sign") << "+12" << 12;
    QTest::newRow("point first") << ".6" << 1;
    QTest::newRow("second point ends the number") << "1.2.3" << 1;
    QTest::newRow("letters first") << "abc12" << 0;
    QTest::newRow("initial field text") << "Text8" << 0;
}

void TestNumberText::value16() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(numbertext::value16(text), expected);
}

// Whether the write may send a field: only when value16 is the number the text holds.
void TestNumberText::faithfulValue16_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sendable");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << "45" << true << 45;
    QTest::newRow("empty is 0") << "" << true << 0;
    QTest::newRow("blanks alone are 0") << "  " << true << 0;
    QTest::newRow("trailing letters") << "12abc" << true << 12;
    QTest::newRow("blank inside") << "1 2" << true << 12;
    QTest::newRow("hex prefix") << "&H1A" << true << 26;
    QTest::newRow("half to even") << "2.5" << true << 2;
    QTest::newRow("16-bit minimum") << "-32768" << true << -32768;
    QTest::newRow("quote first") << "\"45" << false << 0;
    QTest::newRow("letters first") << "abc12" << false << 0;
    QTest::newRow("initial field text") << "Text8" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("ampersand alone") << "&" << false << 0;
    QTest::newRow("above 16 bits") << "70000" << false << 0;
    QTest::newRow("rounds past the maximum") << "32767.5" << false << 0;
    QTest::newRow("exponent too big") << "1E400" << false << 0;
}

void TestNumberText::faithfulValue16() {
    QFETCH(QString, text);
    QFETCH(bool, sendable);
    QFETCH(int, expected);
    const std::optional<qint16> value = numbertext::faithfulValue16(text);
    QCOMPARE(value.has_value(), sendable);
    if (sendable) {
        QCOMPARE(*value, expected);
        QCOMPARE(numbertext::value16(text), expected);
    }
}

void TestNumberText::strictValue16_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << "3" << true << 3;
    QTest::newRow("surrounding blanks") << "  2 " << true << 2;
    QTest::newRow("trailing letters") << "12abc" << false << 0;
    QTest::newRow("blank inside") << "1 2" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("half to even") << "2.5" << true << 2;
    QTest::newRow("hex") << "&H10" << true << 16;
    QTest::newRow("too big") << "40000" << false << 0;
}

void TestNumberText::strictValue16() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, expected);
    const auto result = numbertext::strictValue16(text);
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(*result, expected);
}

void TestNumberText::strictFloorValue16_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expected");
    QTest::newRow("rounds down") << "1500.7" << true << 1500;
    QTest::newRow("negative rounds down") << "-0.5" << true << -1;
    QTest::newRow("whole number") << "900" << true << 900;
    QTest::newRow("not a number") << "abc" << false << 0;
    QTest::newRow("trailing letters") << "900ms" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("too big") << "32768" << false << 0;
    QTest::newRow("just fits after rounding down") << "32767.9" << true << 32767;
}

void TestNumberText::strictFloorValue16() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, expected);
    const auto result = numbertext::strictFloorValue16(text);
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(*result, expected);
}

// The keystroke and option rules compare unrounded numbers ("3. 1 2" reads as 3.12).
void TestNumberText::leadingValueKeepsFractions() {
    QCOMPARE(numbertext::leadingValue("3. 1 2"), 3.12);
    QCOMPARE(numbertext::leadingValue(" 5. 6 1"), 5.61);
    QCOMPARE(numbertext::leadingValue(""), 0.0);
    QCOMPARE(numbertext::leadingValue("127.5"), 127.5);
}

// Whole numbers are read without strtod: each must give strtod's very double, bit for bit
// (the sign of a zero, the rounding of numbers past 2^53, the widest whole number read so).
void TestNumberText::leadingValueIsExact_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("negative zero") << "-0" << -0.0;
    QTest::newRow("2^53 + 1 rounds to even") << "9007199254740993" << 9007199254740992.0;
    QTest::newRow("19 digits") << "9999999999999999999" << 1e19;
    QTest::newRow("20 digits") << "18446744073709551617" << 18446744073709551616.0;
    QTest::newRow("exponent letter without digits") << "-12D" << -12.0;
    QTest::newRow("exponent D") << "25d-1" << 2.5;
    QTest::newRow("point without fraction") << "12." << 12.0;
}

void TestNumberText::leadingValueIsExact() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double value = numbertext::leadingValue(text);
    QCOMPARE(std::bit_cast<quint64>(value), std::bit_cast<quint64>(expected));
    QCOMPARE(std::bit_cast<quint64>(value),
             std::bit_cast<quint64>(
                 std::strtod(text.toLatin1().replace('d', 'e').constData(), nullptr)));
}

void TestNumberText::doubleText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("small whole") << 47.0 << "47";
    QTest::newRow("2^31") << 2147483648.0 << "2147483648";
    QTest::newRow("largest plain") << 999999999999999.0 << "999999999999999";
    QTest::newRow("10^15") << 1e15 << "1E+15";
    QTest::newRow("2^50") << 1125899906842624.0 << "1.12589990684262E+15";
    QTest::newRow("2^56") << 72057594037927936.0 << "7.20575940379279E+16";
    // QVariant::toString() would give 1152921504606847000.
    QTest::newRow("2^60") << 1152921504606846976.0 << "1.15292150460685E+18";
    QTest::newRow("rounds up into exponent form") << 999999999999999.6 << "1E+15";
    QTest::newRow("trailing zeros of the digits dropped") << 2e20 << "2E+20";
    QTest::newRow("fraction") << 2.5 << "2.5";
    QTest::newRow("negative") << -1234.0 << "-1234";
    QTest::newRow("small fraction") << 0.0001 << "0.0001";
    QTest::newRow("tiny") << 0.00001 << "1E-05";
}

void TestNumberText::doubleText() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(numbertext::doubleText(value), expected);
}

void TestNumberText::variantTextOfNoNumberIsEmpty() {
    QCOMPARE(numbertext::variantText(QVariant()), QString());
    QCOMPARE(numbertext::variantText(QVariant(42520)), QStringLiteral("42520"));
    QCOMPARE(numbertext::variantText(QVariant(1152921504606846975.0)),
             QStringLiteral("1.15292150460685E+18"));
}

void TestNumberText::recordIsSixteenZeroBytes() {
    Record record;
    for (int offset = 0; offset < 16; offset += 2)
        QCOMPARE(record.at(offset), 0);
    record.set(14, -2);
    const auto* bytes = reinterpret_cast<const unsigned char*>(record.data());
    // Little-endian: the low byte first.
    QCOMPARE(bytes[14], 0xFE);
    QCOMPARE(bytes[15], 0xFF);
}

QTEST_APPLESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
