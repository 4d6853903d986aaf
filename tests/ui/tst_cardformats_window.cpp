// "Find the card's format" on the Card Formats tab, driven as a technician does: a card read by
// GET ID in quiet mode fills the panel, a format picked in "Formats that fit" and "Use this
// format" put its bit counts and filter mask into the form, and the write stores them.
#include "filter/cardformats.h"
#include "formfixture.h"
#include "ui/bitstrip.h"

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>
#include <QtTest>

namespace {

// Connects the demo reader by clicking, switches quiet mode on and writes it.
bool readyForGetId(FormFixture& t) {
    t.window->show();
    if (!QTest::qWaitForWindowExposed(t.window.get()))
        return false;
    auto& ui = t.widgets();
    return t.person().clickButton(ui.CheckCnct) && t.person().clickButton(ui.bHaltKBSnd) &&
           ui.bHaltKBSnd->state() == 1 && t.person().clickButton(ui.Command2) &&
           ui.ConfigChanged->state() == 0;
}

template <typename T> T* named(FormFixture& t, const char* name) {
    return t.find<T>(QString::fromLatin1(name));
}

int rowNamed(QTableWidget* table, const QString& name) {
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == name)
            return row;
    return -1;
}

bool clickRow(QTableWidget* table, int row) {
    if (row < 0)
        return false;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(row, 0)).center());
    return table->currentRow() == row;
}

} // namespace

class TestCardFormatsWindow : public QObject {
    Q_OBJECT
private slots:
    void corporateCardSetsTheReader();
    void aFormatTheReaderCannotTakeSaysWhy();
};

void TestCardFormatsWindow::corporateCardSetsTheReader() {
    FormFixture t;
    t.start();
    QVERIFY(readyForGetId(t));
    const cardformats::Format* c1k35s = cardformats::FormatTable::builtIn().find("C1k35s");
    const QString card = cardformats::encode(*c1k35s, {123, 456789, {}, {}}).bits;
    t.sim.presentCard(0, 35, card.toULongLong(nullptr, 2));
    QVERIFY(t.person().clickButton(t.widgets().Command1));

    QVERIFY(t.person().clickTab(t.ui().SSTab1, 4));
    auto* open = named<QPushButton>(t, "FindCardFormat");
    QVERIFY(open);
    QVERIFY(t.person().clickButton(open));
    auto* bits = named<QLineEdit>(t, "CardBits");
    QCOMPARE(bits->text(), card);
    QVERIFY(PersonDriver::usable(bits));
    QVERIFY(!t.widgets().Label19->isVisible());

    auto* fitting = named<QTableWidget>(t, "FittingFormats");
    const int row = rowNamed(fitting, "C1k35s");
    QCOMPARE(row, 0);
    QCOMPARE(fitting->item(row, 2)->text(), QStringLiteral("123"));
    QCOMPARE(fitting->item(row, 3)->text(), QStringLiteral("456789"));
    QCOMPARE(fitting->item(row, 4)->text(), QStringLiteral("OK"));
    QVERIFY(clickRow(fitting, row));
    auto* strip = named<BitStrip>(t, "CardBitStrip");
    QCOMPARE(QAccessible::queryAccessibleInterface(strip)->text(QAccessible::Description),
             QStringLiteral("C1k35s: bits 1 to 2, parity; bits 3 to 14, facility code; bits 15 "
                            "to 34, card number; bit 35, parity"));

    auto* use = named<QPushButton>(t, "UseCardFormat");
    QVERIFY(t.person().clickButton(use));
    const QString mask = "PP" + QString(12, u'F') + QString(20, u'I') + "P";
    QCOMPARE(t.widgets().iLeadParityBitCnt->text(), QStringLiteral("2"));
    QCOMPARE(t.widgets().iTrailParityBitCnt->text(), QStringLiteral("1"));
    QCOMPARE(t.widgets().iIDBitCnt->text(), QStringLiteral("20"));
    QCOMPARE(t.widgets().iTotalBitCnt->text(), QStringLiteral("35"));
    QCOMPARE(t.widgets().Text4->text(), mask);
    QCOMPARE(t.ui().ConfigChanged->state(), 1);

    // Closed again, the information box is back; the write stores the counts.
    QVERIFY(t.person().clickButton(open));
    QVERIFY(t.widgets().Label19->isVisible());
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    const auto counts = t.sim.storedRecord(0, "IDBitCnts");
    QCOMPARE((QList<int>{counts[0], counts[1], counts[2], counts[3]}), (QList<int>{2, 1, 20, 35}));
}

// A typed 32-bit Kastle card: the format fits, but a reader cannot strip its issue level, so
// the button stays unavailable and the line under the table says why. The user's file of
// formats, read when the panel first opens, adds one that fits too, and the format it refused
// is said before any card.
void TestCardFormatsWindow::aFormatTheReaderCannotTakeSaysWhy() {
    const QString userFile = cardformats::userFormatsPath();
    QVERIFY(QDir().mkpath(QFileInfo(userFile).path()));
    QFile file(userFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"formats": [{"name": "SITE32", "bits": 32, "facility": [2, 9],
        "card": [10, 31]}, {"name": "BAD", "bits": 32, "card": [2, 40]}]})");
    file.close();
    FormFixture t;
    t.start();
    t.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.window.get()));
    QVERIFY(t.person().clickTab(t.ui().SSTab1, 4));
    QVERIFY(t.person().clickButton(named<QPushButton>(t, "FindCardFormat")));
    QCOMPARE(named<QLabel>(t, "CardFormatReason")->text(),
             "Read a card with GET ID, or type its bits. " + userFile +
                 ": format \"BAD\": the card number [2, 40] lies outside the card's 32 bits, "
                 "refused");
    const cardformats::Format* kastle = cardformats::FormatTable::builtIn().find("Kastle");
    const QString card = cardformats::encode(*kastle, {12, 3456, 3, {}}).bits;
    QVERIFY(t.person().typeText(named<QLineEdit>(t, "CardBits"), card));
    auto* fitting = named<QTableWidget>(t, "FittingFormats");
    QVERIFY(rowNamed(fitting, "SITE32") >= 0);
    QVERIFY(clickRow(fitting, rowNamed(fitting, "Kastle")));
    QVERIFY(!named<QPushButton>(t, "UseCardFormat")->isEnabled());
    QCOMPARE(named<QLabel>(t, "CardFormatReason")->text(),
             QStringLiteral("A reader cannot be set for Kastle: it carries an issue level."));
    QCOMPARE(named<QLineEdit>(t, "CardHex")->text(), cardformats::hexOfBits(card));
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    QVERIFY(file.remove());
}

QTEST_MAIN(TestCardFormatsWindow)
#include "tst_cardformats_window.moc"
