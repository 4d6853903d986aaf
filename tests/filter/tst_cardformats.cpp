// The standard card formats on cards built here from a facility code and a number with their
// parity bits set, and with one bit flipped; the reader's bytes of the simulator's demo card.
#include "filter/cardformats.h"

#include <QtTest>

#include <optional>

namespace {

struct ParityBit {
    int bit;
    bool odd;
    QList<int> covers;
};

// A format as its card is built: positions counted from 1, parity bits in the order they are
// set (a parity bit that covers another is set after it).
struct CardLayout {
    int length;
    int facilityFirst; // 0: no facility code
    int facilityLast;
    int cardFirst;
    int cardLast;
    QList<ParityBit> parity;
};

QList<int> span(int first, int last) {
    QList<int> positions;
    for (int position = first; position <= last; ++position)
        positions.append(position);
    return positions;
}

CardLayout layout(const QString& format) {
    if (format == QLatin1String("H10301"))
        return {26, 2, 9, 10, 25, {{1, false, span(2, 13)}, {26, true, span(14, 25)}}};
    if (format == QLatin1String("H10306"))
        return {34, 2, 17, 18, 33, {{1, false, span(2, 17)}, {34, true, span(18, 33)}}};
    if (format == QLatin1String("C1k35s"))
        return {35,
                3,
                14,
                15,
                34,
                {{2, false, {3,  4,  6,  7,  9,  10, 12, 13, 15, 16, 18,
                             19, 21, 22, 24, 25, 27, 28, 30, 31, 33, 34}},
                 {35, true, {2,  3,  5,  6,  8,  9,  11, 12, 14, 15, 17,
                             18, 20, 21, 23, 24, 26, 27, 29, 30, 32, 33}},
                 {1, true, span(2, 35)}}};
    if (format == QLatin1String("H10304"))
        return {37, 2, 17, 18, 36, {{1, false, span(2, 19)}, {37, true, span(19, 36)}}};
    if (format == QLatin1String("H10302"))
        return {37, 0, 0, 2, 36, {{1, false, span(2, 19)}, {37, true, span(19, 36)}}};
    return {};
}

void putNumber(QString& bits, int first, int last, quint64 number) {
    for (int position = last; position >= first; --position, number >>= 1)
        bits[position - 1] = (number & 1) ? QLatin1Char('1') : QLatin1Char('0');
}

QString card(const QString& format, quint64 facility, quint64 number) {
    const CardLayout l = layout(format);
    QString bits(l.length, QLatin1Char('0'));
    if (l.facilityFirst)
        putNumber(bits, l.facilityFirst, l.facilityLast, facility);
    putNumber(bits, l.cardFirst, l.cardLast, number);
    for (const ParityBit& p : l.parity) {
        int ones = 0;
        for (int position : p.covers)
            ones += bits.at(position - 1) == QLatin1Char('1');
        bits[p.bit - 1] = (ones % 2 == 0) == p.odd ? QLatin1Char('1') : QLatin1Char('0');
    }
    return bits;
}

bool isParityBit(const QString& format, int position) {
    for (const ParityBit& p : layout(format).parity)
        if (p.bit == position)
            return true;
    return false;
}

std::optional<cardformats::Reading> readingNamed(const QList<cardformats::Reading>& readings,
                                                 const QString& name) {
    for (const cardformats::Reading& reading : readings)
        if (reading.name == name)
            return reading;
    return std::nullopt;
}

} // namespace

class TestCardFormats : public QObject {
    Q_OBJECT

private slots:
    void knownCards_data();
    void knownCards();
    void formatsOfLength_data();
    void formatsOfLength();
    void demoCard();
    void textThatIsNotBits_data();
    void textThatIsNotBits();
    void bitsOfHex_data();
    void bitsOfHex();
};

void TestCardFormats::knownCards_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<quint64>("facility");
    QTest::addColumn<quint64>("number");
    QTest::addColumn<int>("flipped"); // the bit flipped after the card is built; 0: none
    QTest::addColumn<bool>("parityOk");

    struct Row {
        const char* format;
        quint64 facility;
        quint64 number;
    };
    const Row cards[] = {
        {"H10301", 47, 42520},     {"H10301", 0, 0},           {"H10301", 255, 65535},
        {"H10306", 1234, 56789},   {"H10306", 65535, 65535},   {"C1k35s", 123, 456789},
        {"C1k35s", 4095, 1048575}, {"C1k35s", 0, 0},           {"H10304", 1234, 456789},
        {"H10304", 65535, 524287}, {"H10302", 0, 12345678901}, {"H10302", 0, 34359738367},
    };
    for (const Row& row : cards) {
        const QString format = QString::fromLatin1(row.format);
        QTest::addRow("%s %llu/%llu", row.format, row.facility, row.number)
            << format << row.facility << row.number << 0 << true;
        // Every parity bit flipped, and a bit of each half of the data.
        QList<int> flips = {layout(format).cardLast, layout(format).cardFirst + 1};
        for (const ParityBit& p : layout(format).parity)
            flips.append(p.bit);
        for (int flipped : flips)
            QTest::addRow("%s %llu/%llu bit %d flipped", row.format, row.facility, row.number,
                          flipped)
                << format << row.facility << row.number << flipped << false;
    }
}

void TestCardFormats::knownCards() {
    QFETCH(QString, format);
    QFETCH(quint64, facility);
    QFETCH(quint64, number);
    QFETCH(int, flipped);
    QFETCH(bool, parityOk);

    QString bits = card(format, facility, number);
    if (flipped)
        bits[flipped - 1] =
            bits.at(flipped - 1) == QLatin1Char('1') ? QLatin1Char('0') : QLatin1Char('1');
    const auto reading = readingNamed(cardformats::decode(bits), format);
    QVERIFY2(reading, qPrintable(bits));
    QCOMPARE(reading->parityOk, parityOk);
    if (flipped && !isParityBit(format, flipped))
        return; // a flipped data bit changes the numbers too
    QCOMPARE(reading->card, number);
    if (layout(format).facilityFirst)
        QCOMPARE(reading->facility, std::optional<quint64>(facility));
    else
        QVERIFY(!reading->facility);
}

void TestCardFormats::formatsOfLength_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("24") << 24 << QStringList();
    QTest::newRow("26") << 26 << QStringList{"H10301"};
    QTest::newRow("33") << 33 << QStringList();
    QTest::newRow("34") << 34 << QStringList{"H10306"};
    QTest::newRow("35") << 35 << QStringList{"C1k35s"};
    QTest::newRow("36") << 36 << QStringList();
    QTest::newRow("37") << 37 << QStringList{"H10304", "H10302"};
    QTest::newRow("empty") << 0 << QStringList();
}

void TestCardFormats::formatsOfLength() {
    QFETCH(int, length);
    QFETCH(QStringList, names);
    QStringList found;
    for (const cardformats::Reading& reading : cardformats::decode(QString(length, u'1')))
        found.append(reading.name);
    QCOMPARE(found, names);
}

// The reader's bytes 02 5F 4C 31 of the simulator's demo card, 26 bits.
void TestCardFormats::demoCard() {
    const QString bits = cardformats::bitsOfHex(QStringLiteral("025F4C31"), 26);
    QCOMPARE(bits, QStringLiteral("10010111110100110000110001"));
    const QList<cardformats::Reading> readings = cardformats::decode(bits);
    QCOMPARE(readings.size(), 1);
    QCOMPARE(readings.first().name, QStringLiteral("H10301"));
    QCOMPARE(readings.first().facility, std::optional<quint64>(47));
    QCOMPARE(readings.first().card, quint64(42520));
    QVERIFY(readings.first().parityOk);
}

void TestCardFormats::textThatIsNotBits_data() {
    QTest::addColumn<QString>("bits");
    QTest::newRow("a letter") << QStringLiteral("1001011111010011000011000x");
    QTest::newRow("a blank") << QStringLiteral("1001011111010011 000110001");
    QTest::newRow("a two") << QStringLiteral("2001011111010011000011000112345678901");
}

void TestCardFormats::textThatIsNotBits() {
    QFETCH(QString, bits);
    QVERIFY(cardformats::decode(bits).isEmpty());
}

void TestCardFormats::bitsOfHex_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<QString>("bits");
    QTest::newRow("padded") << "1" << 6 << "000001";
    QTest::newRow("cut to the count") << "FF" << 3 << "111";
    QTest::newRow("lower case") << "ab" << 8 << "10101011";
    QTest::newRow("eight bytes, 37 bits")
        << "0000000FFFFFFFFF" << 37 << "0111111111111111111111111111111111111";
    QTest::newRow("not a digit") << "0G" << 8 << QString();
    QTest::newRow("no bits") << "25" << 0 << QString();
}

void TestCardFormats::bitsOfHex() {
    QFETCH(QString, hex);
    QFETCH(int, bitCount);
    QFETCH(QString, bits);
    QCOMPARE(cardformats::bitsOfHex(hex, bitCount), bits);
}

QTEST_GUILESS_MAIN(TestCardFormats)
#include "tst_cardformats.moc"
