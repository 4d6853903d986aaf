// Quorvex's arithmetic without the control: the functions of the Qt-Core-only library give
// what the control gives on the same cards and masks, the control loaded from its plugin file
// and called by name through the program's host of it (the same two calls, the same failures).
#include "filter/bitsplit.h"
#include "ui/quorvexhost.h"

#include <QRandomGenerator>
#include <QWidget>
#include <QtTest>

namespace {

// The window's default masks of GET ID.
const QStringList DefaultMasks = {
    QStringLiteral("PFFFFFFFFIIIIIIIIIIIIIIIIP"),
    QStringLiteral("FFFFFFFFIIIIIIIIIIIIIIII"),
    QStringLiteral("PFFFFFFFFFFFFFFFFIIIIIIIIIIIIIIIIP"),
    QStringLiteral("PPFFFFFFFFFFFFFFFFIIIIIIIIIIIIIIIIP"),
    QStringLiteral("FFFFFFFFFFFFFFFFIIIIIIIIIIIIIIII"),
};

QString randomText(QRandomGenerator& random, const QString& alphabet, int maxLength) {
    QString text;
    const int length = random.bounded(maxLength + 1);
    for (int k = 0; k < length; ++k)
        text.append(alphabet.at(random.bounded(int(alphabet.size()))));
    return text;
}

struct Split {
    bool ok = false;
    QString fac;
    QString id;
    QVariant facility;
    QVariant number;
};

} // namespace

class TestBitSplit : public QObject {
    Q_OBJECT

private:
    QWidget m_form;
    QuorvexHost m_host{&m_form};

    Split controlSplit(const QString& mask, const QString& hex) {
        Split split;
        split.ok = m_host.doTheSplit(mask, hex, split.fac, split.id);
        split.facility = m_host.binaryToDecimal(split.fac);
        split.number = m_host.binaryToDecimal(split.id);
        return split;
    }

    static Split librarySplit(const QString& mask, const QString& hex) {
        Split split;
        split.ok = bitsplit::doTheSplit(mask, hex, split.fac, split.id);
        split.facility = bitsplit::binaryToDecimal(split.fac);
        split.number = bitsplit::binaryToDecimal(split.id);
        return split;
    }

private slots:
    void initTestCase();

    void sameAsControl_data();
    void sameAsControl();
    void demoCard();
    void failedSplitLeavesNothing();
    void binaryToDecimal_data();
    void binaryToDecimal();
};

void TestBitSplit::initTestCase() {
    qputenv("TORMELIN_PLUGIN_DIR", TORMELIN_PLUGIN_DIR);
    QVERIFY2(m_host.isPresent(), qPrintable(QuorvexHost::pluginFile()));
}

void TestBitSplit::sameAsControl_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("hex");

    const QStringList cards = {"025F4C31",         "0",  "1",    "",         "0000000A",
                               "FFFFFFFFFFFFFFFF", "1a", "12G4", "2F4C310BB"};
    for (const QString& mask : DefaultMasks)
        for (const QString& hex : cards)
            QTest::addRow("%d-bit mask, %s", int(mask.size()), qPrintable(hex)) << mask << hex;
    QTest::newRow("empty mask") << QString() << "025F4C31";
    QTest::newRow("too long to convert") << DefaultMasks.first() << QString(32775, u'1');

    // Seeded, so that every run sees the same rows.
    QRandomGenerator random(21);
    for (int row = 0; row < 300; ++row) {
        const QString mask = randomText(random, QStringLiteral("PPFFFIIIIx"), 40);
        const QString hex = randomText(random, QStringLiteral("0123456789ABCDEF"), 16);
        QTest::addRow("random %d", row) << mask << hex;
    }
}

void TestBitSplit::sameAsControl() {
    QFETCH(QString, mask);
    QFETCH(QString, hex);
    const Split library = librarySplit(mask, hex);
    if (!library.ok)
        QTest::ignoreMessage(QtWarningMsg, "Quorvex DoTheSplit: Overflow");
    const Split control = controlSplit(mask, hex);
    QCOMPARE(library.ok, control.ok);
    QCOMPARE(library.fac, control.fac);
    QCOMPARE(library.id, control.id);
    QCOMPARE(library.facility, control.facility);
    QCOMPARE(library.number, control.number);
}

void TestBitSplit::demoCard() {
    const Split split = librarySplit(DefaultMasks.first(), QStringLiteral("025F4C31"));
    QVERIFY(split.ok);
    QCOMPARE(split.fac, QStringLiteral("101111"));
    QCOMPARE(split.id, QStringLiteral("1010011000011000"));
    QCOMPARE(split.facility, QVariant(47));
    QCOMPARE(split.number, QVariant(42520));
}

void TestBitSplit::failedSplitLeavesNothing() {
    QString fac = QStringLiteral("earlier");
    QString id = QStringLiteral("earlier");
    QVERIFY(!bitsplit::doTheSplit(DefaultMasks.first(), QString(32775, u'F'), fac, id));
    QVERIFY(fac.isEmpty());
    QVERIFY(id.isEmpty());
}

void TestBitSplit::binaryToDecimal_data() {
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("no one") << "0000" << QVariant();
    QTest::newRow("empty") << "" << QVariant();
    QTest::newRow("five") << "101" << QVariant(5);
    QTest::newRow("2^31") << "1" + QString(31, u'0') << QVariant(2147483648.0);
    QTest::newRow("too long to count") << QString(32768, u'1') << QVariant();
}

void TestBitSplit::binaryToDecimal() {
    QFETCH(QString, bits);
    QFETCH(QVariant, value);
    QCOMPARE(bitsplit::binaryToDecimal(bits), value);
}

QTEST_MAIN(TestBitSplit)
#include "tst_bitsplit.moc"
