// The card formats: published example cards of the built-in formats, cards built here from a
// facility code and a number with their parity bits set and with one bit flipped, the reader's
// settings of each format, and a user's file of formats, well formed or not.
#include "filter/cardformats.h"

#include <QtTest>

#include <optional>

Q_DECLARE_METATYPE(cardformats::Values)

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
    void publishedCards_data();
    void publishedCards();
    void everyFormatHasAPublishedCard();
    void everyBuiltInFormat_data();
    void everyBuiltInFormat();
    void valueTooLarge();
    void settings_data();
    void settings();
    void userFile_data();
    void userFile();
    void nearestNames();
    void readerText();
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
    QTest::newRow("26") << 26 << QStringList{"H10301", "Indala 26"};
    QTest::newRow("33") << 33 << QStringList{"D10202"};
    QTest::newRow("34") << 34 << QStringList{"BQT34", "H10306", "N10002", "Optus34", "SMP34"};
    QTest::newRow("35") << 35 << QStringList{"C1k35s"};
    QTest::newRow("36") << 36 << QStringList{"C15001", "S12906", "Sie36"};
    QTest::newRow("37") << 37
                        << QStringList{"C37", "H10302", "H10304", "HGen37", "MDI37", "P10004"};
    QTest::newRow("49") << 49 << QStringList();
    QTest::newRow("empty") << 0 << QStringList();
}

void TestCardFormats::formatsOfLength() {
    QFETCH(int, length);
    QFETCH(QStringList, names);
    QStringList found;
    for (const cardformats::Reading& reading : cardformats::decode(QString(length, u'1')))
        found.append(reading.name);
    found.sort();
    QCOMPARE(found, names);
}

// The reader's bytes 02 5F 4C 31 of the simulator's demo card, 26 bits.
void TestCardFormats::demoCard() {
    const QString bits = cardformats::bitsOfHex(QStringLiteral("025F4C31"), 26);
    QCOMPARE(bits, QStringLiteral("10010111110100110000110001"));
    // Indala 26 reads it too (its parity holds as well): H10301 comes first in the table.
    const QList<cardformats::Reading> readings = cardformats::decode(bits);
    QCOMPARE(readings.size(), 2);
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

namespace {

QString flipped(QString bits, int position) {
    bits[position - 1] =
        bits.at(position - 1) == QLatin1Char('1') ? QLatin1Char('0') : QLatin1Char('1');
    return bits;
}

const cardformats::Format& builtIn(const QString& name) {
    const cardformats::Format* format = cardformats::FormatTable::builtIn().find(name);
    if (!format)
        qFatal("no built-in format %s", qPrintable(name));
    return *format;
}

// The bits with "-" where the format leaves a bit's meaning open (P10004's closing check
// bits, for one): an encoded card has them clear, a published one whatever its maker wrote.
QString definedBits(const QString& format, QString bits) {
    const QList<cardformats::BitRole> roles = cardformats::bitRoles(builtIn(format));
    for (qsizetype i = 0; i < bits.size() && i < roles.size(); ++i)
        if (roles.at(i) == cardformats::BitRole::Unused)
            bits[i] = QLatin1Char('-');
    return bits;
}

} // namespace

namespace {

// A card whose fields and bits are published, and where.
struct PublishedCard {
    const char* tag;
    const char* format;
    cardformats::Values values;
    QString bits;
};

QList<PublishedCard> publishedCardList() {
    using V = cardformats::Values;
    // Seven zero bits, then the 37 bits, in the six bytes a Flipper Zero reads.
    const auto s10401 = [](const char* read) {
        return cardformats::bitsOfHex(QString::fromLatin1(read), 48).mid(7, 37);
    };
    return {
        // AccessGrid's guide of bit formats gives facility 42, card 69 in bits.
        {"H10301 42/69, AccessGrid", "H10301", V{42, 69, {}, {}}, "10010101000000000010001010"},
        {"Indala 26 42/69, AccessGrid", "Indala 26", V{42, 69, {}, {}},
         "10000001010100000010001010"},
        // Proxmark3's manual: wiegand decode --raw 2006f623ae (its preamble and sentinel bit
        // before the 26 bits) is H10301 123/4567.
        {"H10301 123/4567, Proxmark3 manual", "H10301", V{123, 4567, {}, {}},
         cardformats::bitsOfHex("2006f623ae", 26)},
        // The simulator's demo card, as the reader's bytes give it.
        {"H10301 47/42520, demo reader", "H10301", V{47, 42520, {}, {}},
         cardformats::bitsOfHex("025F4C31", 26)},
        // A camera maker's manual works card number 1234567890 through 34-bit Wiegand: 0x4996 and
        // 0x02D2 between an even and an odd parity bit.
        {"H10306 18838/722, 34-bit manual", "H10306", V{18838, 722, {}, {}},
         "1010010011001011000000010110100100"},

        // A Corporate 1000 35-bit iCLASS card made for facility 1337, card 2137: its reader sends
        // 4A72010B3 (github.com/jkramarz/TheTick/pull/20).
        {"C1k35s 1337/2137, TheTick", "C1k35s", V{1337, 2137, {}, {}},
         cardformats::bitsOfHex("4A72010B3", 35)},
        // Two Corporate 1000 35-bit cards printed 4090 0007473 and 1439 0183464, their bits as a
        // Proxmark3 forum answer gives them (proxmark.eu/forum/viewtopic.php?pid=22136).
        {"C1k35s 4090/7473, Proxmark3 forum", "C1k35s", V{4090, 7473, {}, {}},
         "01111111111010000000011101001100011"},
        {"C1k35s 1439/183464, Proxmark3 forum", "C1k35s", V{1439, 183464, {}, {}},
         "00010110011111001011001100101010001"},
        // Proxmark3 reads a Corporate 1000 48-bit card of facility 12345, card 12345 as
        // 09e000000001803039006072, its header before the 48 bits
        // (github.com/RfidResearchGroup/proxmark3/pull/2762).
        {"C1k48s 12345/12345, Proxmark3 pull 2762", "C1k48s", V{12345, 12345, {}, {}},
         cardformats::bitsOfHex("09e000000001803039006072", 48)},
        // Nedap's COMBI-BOOSTER manual, HID cards read by a TRANSIT reader: facility 10, card 1093
        // sends 14088B; the 37-bit card 123456789 sends 100EB79A2B
        // (manualshelf.com/manual/nederlandsche-apparatenfabriek-nedap/combi-booster2/
        // user-s-manual-english/page-8.html).
        {"H10301 10/1093, Nedap manual", "H10301", V{10, 1093, {}, {}},
         cardformats::bitsOfHex("14088B", 26)},
        {"H10302 123456789, Nedap manual", "H10302", V{{}, 123456789, {}, {}},
         cardformats::bitsOfHex("100EB79A2B", 37)},
        // A ValuProx (H10302) card that Proxmark3 reads as raw 000000000000000584a2b940, card
        // 11850046624; its H10304 reading of the same bits is facility 22602, card 89248
        // (github.com/flipperdevices/flipperzero-firmware/issues/1029).
        {"H10302 11850046624, Flipper issue 1029", "H10302", V{{}, 11850046624, {}, {}},
         cardformats::bitsOfHex("000000000000000584a2b940", 37)},
        {"H10304 22602/89248, Flipper issue 1029", "H10304", V{22602, 89248, {}, {}},
         cardformats::bitsOfHex("000000000000000584a2b940", 37)},
        // PCSC's 37-bit cards, their printed facility and card numbers with Proxmark3's raw reads
        // (github.com/RfidResearchGroup/proxmark3/pull/1559).
        {"P10004 3133/202818, Proxmark3 pull 1559", "P10004", V{3133, 202818, {}, {}},
         cardformats::bitsOfHex("00000000000000061ee3085d", 37)},
        {"P10004 7500/128341, Proxmark3 pull 1559", "P10004", V{7500, 128341, {}, {}},
         cardformats::bitsOfHex("000000000000000ea63eaaa4", 37)},
        {"P10004 7500/148950, Proxmark3 pull 1559", "P10004", V{7500, 148950, {}, {}},
         cardformats::bitsOfHex("000000000000000ea648bad4", 37)},
        // AMAG S10401 cards ordered with facility 42 and read by a Flipper Zero
        // (github.com/DarkFlippers/unleashed-firmware/issues/1158).
        {"MDI37 42/268435451, S10401 card", "MDI37", V{42, 268435451, {}, {}},
         s10401("01A9FFFFFF60")},
        {"MDI37 42/268435455, S10401 card", "MDI37", V{42, 268435455, {}, {}},
         s10401("01A9FFFFFFF0")},
        {"MDI37 42/268435456, S10401 card", "MDI37", V{42, 268435456, {}, {}},
         s10401("00AA00000010")},
        {"MDI37 42/268435460, S10401 card", "MDI37", V{42, 268435460, {}, {}},
         s10401("00AA00000080")},
        // A Keyscan fob read as f08a52316, 36 bits: facility 82, card 37259 behind Keyscan's fixed
        // 900 (proxmark3.org/forum/viewtopic.php?id=9109).
        {"C15001 82/37259, Proxmark3 forum", "C15001", V{82, 37259, {}, 900},
         cardformats::bitsOfHex("f08a52316", 36)},
        // AccessGrid's guide of bit formats: site 42, card 69 in Indala's 27 bits.
        {"Indala 27 42/69, AccessGrid", "Indala 27", V{42, 69, {}, {}},
         "000000010101000000001000101"},
        // Proxmark3's readings of other makers' formats, published with the bits they read: the
        // same 32 bits D508B6A0 as HID Check Point, Kantech and Wiegand 32-bit
        // (github.com/RfidResearchGroup/proxmark3/issues/3166), and an N10002 card of facility
        // 193, card 45193 (raw 2401836113, its header before the 34 bits) as Optus and Smartpass
        // (github.com/RfidResearchGroup/proxmark3/issues/1060).
        {"HCP32 11145581, Proxmark3 issue 3166", "HCP32", V{{}, 11145581, {}, {}},
         cardformats::bitsOfHex("D508B6A0", 32)},
        {"Kantech 132/23376, Proxmark3 issue 3166", "Kantech", V{132, 23376, {}, {}},
         cardformats::bitsOfHex("D508B6A0", 32)},
        {"WIE32 1288/46752, Proxmark3 issue 3166", "WIE32", V{1288, 46752, {}, {}},
         cardformats::bitsOfHex("D508B6A0", 32)},
        {"Optus34 137/193, Proxmark3 issue 1060", "Optus34", V{137, 193, {}, {}},
         cardformats::bitsOfHex("2401836113", 34)},
        {"SMP34 24/45193 issue 1, Proxmark3 issue 1060", "SMP34", V{24, 45193, 1, {}},
         cardformats::bitsOfHex("2401836113", 34)},
        // That N10002 card's reader refused a copy whose last bit was clear.
        {"N10002 193/45193, Proxmark3 issue 1060", "N10002", V{193, 45193, {}, {}},
         cardformats::bitsOfHex("2401836113", 34)},
        // Proxmark3 reads the 32 bits D508B6A0 (issue 3166 above) and the last 32 bits of an
        // H10304 card of facility 1234, card 56789, raw 104d21bbaa
        // (github.com/RfidResearchGroup/proxmark3/pull/2751), as Hewlett-Packard 32-bit of facility
        // 2721 and 2468; the card numbers it prints, 47874048 and 116303872, are the 19 bits after
        // the facility code shifted by ten.
        {"HPP32 2721/46752, Proxmark3 issue 3166", "HPP32", V{2721, 46752, {}, {}},
         cardformats::bitsOfHex("D508B6A0", 32)},
        {"HPP32 2468/113578, Proxmark3 pull 2751", "HPP32", V{2468, 113578, {}, {}},
         cardformats::bitsOfHex("104d21bbaa", 32)},
        {"H10304 1234/56789, Proxmark3 pull 2751", "H10304", V{1234, 56789, {}, {}},
         cardformats::bitsOfHex("104d21bbaa", 37)},
        // A 31-bit card an HID reader gives as 5508B6A0, read by Proxmark3 as ADT31 facility 5,
        // card 2168532 (github.com/RfidResearchGroup/proxmark3/issues/3166).
        {"ADT31 5/2168532, Proxmark3 issue 3166", "ADT31", V{5, 2168532, {}, {}},
         cardformats::bitsOfHex("5508B6A0", 31)},
    };
}

} // namespace

// Cards whose fields and bits are published: the bits decode to the fields with their parity
// holding, the fields encode to the bits, and each parity bit flipped fails.
void TestCardFormats::publishedCards_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<cardformats::Values>("values");
    QTest::addColumn<QString>("bits");
    for (const PublishedCard& card : publishedCardList())
        QTest::newRow(card.tag) << QString::fromLatin1(card.format) << card.values << card.bits;
}

void TestCardFormats::publishedCards() {
    QFETCH(QString, format);
    QFETCH(cardformats::Values, values);
    QFETCH(QString, bits);
    const auto reading = readingNamed(cardformats::decode(bits), format);
    QVERIFY2(reading, qPrintable(bits));
    QVERIFY(reading->parityOk);
    QCOMPARE(reading->facility, values.facility);
    QCOMPARE(reading->card, *values.card);
    QCOMPARE(definedBits(format, cardformats::encode(builtIn(format), values).bits),
             definedBits(format, bits));
    for (const cardformats::Parity& parity : builtIn(format).parity)
        QVERIFY(!readingNamed(cardformats::decode(flipped(bits, parity.bit)), format)->parityOk);
}

// Each built-in format has a published card above, but for those no published card has been
// found for yet, named here so the list can only shrink: a format added without a card fails,
// and so does one listed here once a card is found.
void TestCardFormats::everyFormatHasAPublishedCard() {
    const QStringList withoutCard = {
        "Indala ASC 27", "Tecom27", "2804W",  "Indala 29", "ATSW30", "Kastle",  "D10202",
        "BQT34",         "S12906",  "Sie36",  "HGen37",    "C37",    "BQT38",   "ISCS",
        "PW39",          "P10001",  "Casi40", "Verkada40", "BC40",   "H800002",
    };
    QSet<QString> published;
    for (const PublishedCard& card : publishedCardList())
        published.insert(QString::fromLatin1(card.format));
    for (const cardformats::Format& format : cardformats::FormatTable::builtIn().formats())
        QVERIFY2(published.contains(format.name) != withoutCard.contains(format.name),
                 qPrintable(published.contains(format.name)
                                ? format.name + " has a published card: take it off the list"
                                : format.name + " has no published card"));
    QVERIFY(published.size() + withoutCard.size() ==
            cardformats::FormatTable::builtIn().formats().size());
}

// Every built-in format: 26 to 48 bits with its source noted; a card of the largest values its
// fields hold (and one of small values) decodes to them with its parity holding, and fails
// with any parity bit flipped. The 48-bit Corporate 1000 card of Proxmark3's tests
// (lf hid clone -r 01400076000c86, its sentinel bit before the 48) holds its parity.
void TestCardFormats::everyBuiltInFormat_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("largest");
    const QList<cardformats::Format>& formats = cardformats::FormatTable::builtIn().formats();
    QVERIFY(formats.size() >= 30);
    for (const cardformats::Format& format : formats) {
        QTest::addRow("%s largest", qPrintable(format.name)) << format.name << true;
        QTest::addRow("%s small", qPrintable(format.name)) << format.name << false;
    }
}

void TestCardFormats::everyBuiltInFormat() {
    QFETCH(QString, format);
    QFETCH(bool, largest);
    const cardformats::Format& f = builtIn(format);
    QVERIFY(f.bits >= 26 && f.bits <= 48);
    QVERIFY(!f.source.isEmpty());
    QVERIFY(!f.card.isEmpty());
    cardformats::Values values;
    quint64 small = 5;
    for (cardformats::Field field : cardformats::kFields) {
        const qsizetype width = f.positions(field).size();
        if (width)
            values.value(field) =
                largest ? (quint64(1) << width) - 1 : small++ % (quint64(1) << width);
    }
    const cardformats::Encoding encoding = cardformats::encode(f, values);
    QVERIFY2(encoding.error.isEmpty(), qPrintable(encoding.error));
    QCOMPARE(encoding.bits.size(), f.bits);
    const auto reading = readingNamed(cardformats::decode(encoding.bits), format);
    QVERIFY(reading);
    QVERIFY(reading->parityOk);
    QCOMPARE(reading->facility, values.facility);
    QCOMPARE(reading->card, *values.card);
    QCOMPARE(reading->issue, values.issue);
    QCOMPARE(reading->oem, values.oem);
    for (const cardformats::Parity& parity : f.parity)
        QVERIFY2(!readingNamed(cardformats::decode(flipped(encoding.bits, parity.bit)), format)
                      ->parityOk,
                 qPrintable(QString::number(parity.bit)));

    if (format == QLatin1String("C1k48s")) {
        const auto card =
            readingNamed(cardformats::decode(cardformats::bitsOfHex("400076000C86", 48)), format);
        QVERIFY(card && card->parityOk);
    }
}

void TestCardFormats::valueTooLarge() {
    const cardformats::Encoding tooLarge = cardformats::encode(builtIn("H10301"), {256, 1, {}, {}});
    QVERIFY(tooLarge.bits.isEmpty());
    QCOMPARE(tooLarge.error,
             QStringLiteral("the facility code 256 does not fit H10301: its largest value is 255"));
    const cardformats::Encoding noFacility = cardformats::encode(builtIn("H10302"), {1, 1, {}, {}});
    QCOMPARE(noFacility.error, QStringLiteral("H10302 has no facility code"));
}

// What the reader is set to for a format, or why it cannot be.
void TestCardFormats::settings_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QList<int>>("counts"); // lead, facility, ID, trail, total
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("reason");
    QTest::newRow("H10301") << "H10301" << QList<int>{1, 8, 16, 1, 26}
                            << "PFFFFFFFFIIIIIIIIIIIIIIIIP"
                            << "";
    QTest::newRow("C1k35s") << "C1k35s" << QList<int>{2, 12, 20, 1, 35}
                            << "PP" + QString(12, 'F') + QString(20, 'I') + "P"
                            << "";
    QTest::newRow("H10302 without facility")
        << "H10302" << QList<int>{1, 0, 35, 1, 37} << "P" + QString(35, 'I') + "P"
        << "";
    QTest::newRow("Indala 27 without parity")
        << "Indala 27" << QList<int>{0, 13, 14, 0, 27} << QString(13, 'F') + QString(14, 'I') << "";
    QTest::newRow("Kastle") << "Kastle" << QList<int>() << ""
                            << "it carries an issue level";
    QTest::newRow("C15001") << "C15001" << QList<int>() << ""
                            << "it carries an OEM code";
    QTest::newRow("Tecom27") << "Tecom27" << QList<int>() << ""
                             << "the facility code's bits are scattered over the card";
    QTest::newRow("Optus34") << "Optus34" << QList<int>() << ""
                             << "the card number comes before the facility code";
    QTest::newRow("2804W") << "2804W" << QList<int>() << ""
                           << "bit 2 belongs to no field and is no parity bit";
    QTest::newRow("P10001") << "P10001" << QList<int>() << ""
                            << "bit 1 is always 1 and is no parity bit";
}

void TestCardFormats::settings() {
    QFETCH(QString, format);
    QFETCH(QList<int>, counts);
    QFETCH(QString, mask);
    QFETCH(QString, reason);
    const cardformats::Settability s = cardformats::settability(builtIn(format));
    QCOMPARE(s.reason, reason);
    QCOMPARE(bool(s.settings), !counts.isEmpty());
    if (!s.settings)
        return;
    QCOMPARE((QList<int>{s.settings->lead, s.settings->facilityBits, s.settings->idBits,
                         s.settings->trail, s.settings->total}),
             counts);
    QCOMPARE(s.settings->mask, mask);
}

// A user's file: each malformed format refused with the file, the format and what is wrong,
// the others kept; a file that is not JSON refused whole.
void TestCardFormats::userFile_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QStringList>("kept");
    const QByteArray good = R"({"name": "ACME30", "description": "Acme", "bits": 30,
        "facility": [2, 13], "card": [14, 29], "issue": null, "oem": null,
        "parity": [{"bit": 1, "kind": "even", "over": [2, 15]},
                   {"bit": 30, "kind": "odd", "over": [16, 29]}]})";
    const auto file = [&](const QByteArray& bad) {
        return QByteArray(R"({"formats": [)") + good + ", " + bad + "]}";
    };
    const QStringList acme{"ACME30"};
    QTest::newRow("good") << QByteArray(R"({"formats": [)") + good + "]}" << QStringList() << acme;
    QTest::newRow("overlapping fields")
        << file(R"({"name": "X", "bits": 26, "facility": [2, 10], "card": [10, 25]})")
        << QStringList{"f.json: format \"X\": the facility code and the card number overlap at "
                       "bit 10, refused"}
        << acme;
    QTest::newRow("out of range")
        << file(R"({"name": "X", "bits": 26, "card": [2, 27]})")
        << QStringList{"f.json: format \"X\": the card number [2, 27] lies outside the card's "
                       "26 bits, refused"}
        << acme;
    QTest::newRow("wider than 64 bits")
        << file(R"({"name": "X", "bits": 80, "card": [2, 70]})")
        << QStringList{"f.json: format \"X\": the card number is 69 bits wide; a field holds at "
                       "most 64, refused"}
        << acme;
    QTest::newRow("duplicate name")
        << file(R"({"name": "ACME30", "bits": 26, "card": [2, 25]})")
        << QStringList{"f.json: format \"ACME30\": an earlier format of the file has this name, "
                       "refused"}
        << acme;
    QTest::newRow("a built-in name")
        << file(R"({"name": "h10301", "bits": 26, "card": [2, 25]})")
        << QStringList{"f.json: format \"h10301\": a built-in format has this name, refused"}
        << acme;
    QTest::newRow("parity bit inside a field")
        << file(R"({"name": "X", "bits": 26, "card": [2, 25],
                    "parity": [{"bit": 5, "kind": "odd", "over": [6, 25]}]})")
        << QStringList{"f.json: format \"X\": parity bit 5 lies inside the card number, refused"}
        << acme;
    QTest::newRow("parity bits covering each other")
        << file(R"({"name": "X", "bits": 26, "card": [2, 25],
                    "parity": [{"bit": 1, "kind": "even", "over": [2, 26]},
                               {"bit": 26, "kind": "odd", "over": [1, 25]}]})")
        << QStringList{"f.json: format \"X\": parity bits 1 and 26 cover each other, refused"}
        << acme;
    QTest::newRow("no card number")
        << file(R"({"name": "X", "bits": 26, "facility": [2, 9]})")
        << QStringList{"f.json: format \"X\": it has no card number, refused"} << acme;
    QTest::newRow("no name") << file(R"({"bits": 26, "card": [2, 25]})")
                             << QStringList{"f.json: format number 2: it has no name, refused"}
                             << acme;
    QTest::newRow("not a range")
        << file(R"({"name": "X", "bits": 26, "card": "2-25"})")
        << QStringList{"f.json: format \"X\": the card number must be [first, last] bit "
                       "positions, not \"2-25\", refused"}
        << acme;
    QTest::newRow("not JSON") << QByteArray(R"({"formats": [)") + good
                              << QStringList{"f.json: not JSON: unterminated array at character "
                                             "271"}
                              << QStringList();
    QTest::newRow("no list of formats")
        << QByteArray(R"([1, 2])") << QStringList{"f.json: holds no list \"formats\""}
        << QStringList();
}

void TestCardFormats::userFile() {
    QFETCH(QByteArray, json);
    QFETCH(QStringList, problems);
    QFETCH(QStringList, kept);
    cardformats::FormatTable table = cardformats::FormatTable::builtIn();
    QStringList found;
    table.addJson(json, QStringLiteral("f.json"), found);
    QCOMPARE(found, problems);
    QStringList names;
    for (const cardformats::Format& format : table.formats())
        if (!format.builtIn)
            names << format.name;
    QCOMPARE(names, kept);
    if (const cardformats::Format* acme = table.find(QStringLiteral("ACME30"))) {
        QCOMPARE(acme->source, QStringLiteral("f.json"));
        const QString bits = cardformats::encode(*acme, {100, 2000, {}, {}}).bits;
        const auto reading = readingNamed(table.decode(bits), acme->name);
        QVERIFY(reading);
        QCOMPARE(reading->facility, std::optional<quint64>(100));
        QCOMPARE(reading->card, quint64(2000));
        QVERIFY(reading->parityOk);
        QCOMPARE(cardformats::settability(*acme).settings->mask,
                 "P" + QString(12, 'F') + QString(16, 'I') + "P");
    }
}

void TestCardFormats::nearestNames() {
    const auto& table = cardformats::FormatTable::builtIn();
    QCOMPARE(table.nearestNames(QStringLiteral("H10310")).first(), QStringLiteral("H10301"));
    QCOMPARE(table.find(QStringLiteral("c1k35S"))->name, QStringLiteral("C1k35s"));
    QVERIFY(!table.find(QStringLiteral("C1k36s")));
}

void TestCardFormats::readerText() {
    QCOMPARE(cardformats::bitsOfReaderText(QStringLiteral("26 bits: 00.00.00.00.02.5F.4C.31.")),
             QStringLiteral("10010111110100110000110001"));
    QCOMPARE(cardformats::bitsOfReaderText(QStringLiteral("Invalid ID!")), QString());
}

QTEST_GUILESS_MAIN(TestCardFormats)
#include "tst_cardformats.moc"
