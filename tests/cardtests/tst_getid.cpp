// GET ID: the last card of a reader in quiet mode, shown raw and split by the filter mask,
// driven through the window as a technician does it.
#include "cardtests/getid.h"
#include "formfixture.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Mask26 = QStringLiteral("PFFFFFFFFIIIIIIIIIIIIIIIIP");
const QString Mask34 = QStringLiteral("PFFFFFFFFFFFFFFFFIIIIIIIIIIIIIIIIP");

struct Card {
    int bits;
    quint64 id;
};
using Cards = QList<Card>;

const Card DemoCard{26, 0x025F4C31};

// Shows the window, connects the demo reader by clicking, switches quiet mode on and writes
// it, so that GET ID is ready and asks nothing.
bool readyForGetId(FormFixture& t) {
    t.window->show();
    if (!QTest::qWaitForWindowExposed(t.window.get()))
        return false;
    auto& ui = t.widgets();
    if (!t.person().clickButton(ui.CheckCnct) || !ui.CheckCnct->isChecked())
        return false;
    if (ui.Command1->isEnabled()) {
        qWarning("GET ID is available before quiet mode");
        return false;
    }
    if (!t.person().clickButton(ui.bHaltKBSnd) || ui.bHaltKBSnd->state() != 1)
        return false;
    return t.person().clickButton(ui.Command2) && ui.ConfigChanged->state() == 0;
}

bool getId(FormFixture& t, const Card& card) {
    t.sim.presentCard(0, card.bits, card.id);
    return t.person().clickButton(t.widgets().Command1);
}

struct Shown {
    QString text2, text4, text5, text6;
};

Shown shown(FormFixture& t) {
    return {t.widgets().Text2->text(), t.widgets().Text4->text(), t.widgets().Text5->text(),
            t.widgets().Text6->text()};
}

} // namespace

Q_DECLARE_METATYPE(Card)

class TestGetId : public QObject {
    Q_OBJECT
private slots:
    void splitsTheLastCard_data();
    void splitsTheLastCard();
    void askedToWriteChangesAnsweredNo();
    void askedToWriteChangesAnsweredYes();
    void noCardShowsInvalidId();
    void withoutQuorvexTheFieldsStayEmpty();
};

void TestGetId::splitsTheLastCard_data() {
    QTest::addColumn<QString>("typedMask");
    QTest::addColumn<Cards>("cards"); // read in turn, one GET ID each
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QString>("text4");
    QTest::addColumn<QString>("text5");
    QTest::addColumn<QString>("text6");

    QTest::newRow("26-bit demo card, default mask")
        << "" << Cards{DemoCard} << "26 bits: 00.00.00.00.02.5F.4C.31." << Mask26 << "47"
        << "42520";
    // The 34-bit card's default mask stays in the field and splits the next card too.
    QTest::newRow("34-bit mask left in the field")
        << "" << Cards{{34, 0x1'0000'0003}, DemoCard} << "26 bits: 00.00.00.00.02.5F.4C.31."
        << Mask34 << "303"
        << "42520";
    QTest::newRow("byte 0x0A shown as 0A")
        << "" << Cards{{26, 0x0A0B0C}} << "26 bits: 00.00.00.00.00.0A.0B.0C." << Mask26 << "5"
        << "1414";
    QTest::newRow("37 bits have no default mask")
        << "" << Cards{{37, 0x12'3456'7890}} << "37 bits: 00.00.00.12.34.56.78.90."
        << ""
        << ""
        << "";
    QTest::newRow("facility zero shows empty")
        << "" << Cards{{26, 0x4C31}} << "26 bits: 00.00.00.00.00.00.4C.31." << Mask26 << ""
        << "9752";
    QTest::newRow("zero count keeps the earlier values")
        << "" << Cards{DemoCard, {0, 0}} << "Invalid ID!" << Mask26 << "47"
        << "42520";
    QTest::newRow("24 bits") << "" << Cards{{24, 0x5F4C31}} << "24 bits: 00.00.00.00.00.5F.4C.31."
                             << "FFFFFFFFIIIIIIIIIIIIIIII"
                             << "95"
                             << "19505";
    QTest::newRow("35 bits") << "" << Cards{{35, 0x6'07D0'0FA1}}
                             << "35 bits: 00.00.00.06.07.D0.0F.A1."
                             << "PPFFFFFFFFFFFFFFFFIIIIIIIIIIIIIIIIP"
                             << "1000"
                             << "2000";
    // The 33rd bit lies outside the 32 positions of the mask.
    QTest::newRow("33 bits") << "" << Cards{{33, 0x1'002A'0007}}
                             << "33 bits: 00.00.00.01.00.2A.00.07."
                             << "FFFFFFFFFFFFFFFFIIIIIIIIIIIIIIII"
                             << "42"
                             << "7";
    // 56 ID bits reach 2^56, beyond what plain digits may show.
    const QString mask64 = QString(8, u'F') + QString(56, u'I');
    QTest::newRow("64 bits, typed mask, ID in exponent form")
        << mask64 << Cards{{64, 0x12FF'FFFF'FFFF'FFFF}} << "64 bits: 12.FF.FF.FF.FF.FF.FF.FF."
        << mask64 << "18"
        << "7.20575940379279E+16";
    QTest::newRow("typed mask wins over the default")
        << "FFFFFFFFIIIIIIIIIIIIIIII" << Cards{DemoCard} << "26 bits: 00.00.00.00.02.5F.4C.31."
        << "FFFFFFFFIIIIIIIIIIIIIIII"
        << "95"
        << "19505";
    QTest::newRow("a mask of blanks counts as none")
        << "   " << Cards{DemoCard} << "26 bits: 00.00.00.00.02.5F.4C.31." << Mask26 << "47"
        << "42520";
}

void TestGetId::splitsTheLastCard() {
    QFETCH(QString, typedMask);
    QFETCH(Cards, cards);
    FormFixture t;
    t.start();
    QVERIFY(readyForGetId(t));
    if (!typedMask.isEmpty())
        QVERIFY(t.person().typeText(t.widgets().Text4, typedMask));
    t.sim.clearCalls();
    for (const Card& card : cards)
        QVERIFY(getId(t, card));

    const Shown now = shown(t);
    QTEST(now.text2, "text2");
    QTEST(now.text4, "text4");
    QTEST(now.text5, "text5");
    QTEST(now.text6, "text6");
    QCOMPARE(t.sim.calls().filter(QStringLiteral("GetActiveID")).size(), cards.size());
    QCOMPARE(t.sim.calls().filter(QStringLiteral("GetActiveID")).last(),
             QStringLiteral("GetActiveID 8 -> %1").arg(cards.last().bits));
    QVERIFY2(t.dialogs.shown().isEmpty(), qPrintable(t.dialogs.texts().join(" | ")));
}

void TestGetId::askedToWriteChangesAnsweredNo() {
    FormFixture t;
    t.start();
    QVERIFY(readyForGetId(t));
    QVERIFY(getId(t, DemoCard));
    const Shown before = shown(t);

    QVERIFY(t.person().clickButton(t.widgets().bBeepID)); // an unwritten change
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
    t.sim.clearCalls();
    t.dialogs.answerNext(Messages::No);
    QVERIFY(getId(t, {34, 0x1'0000'0003}));

    QCOMPARE(t.dialogs.shown().size(), 1);
    const Messages::Box& box = t.dialogs.shown().first().box;
    QCOMPARE(box.text, QStringLiteral("The changes were not written to the device.  Do you want "
                                      "to write the changes and continue?"));
    QCOMPARE(box.title, QStringLiteral("Velcon USB Write Parameters"));
    QCOMPARE(box.icon, Messages::Icon::Critical);
    QCOMPARE(box.buttons, Messages::Yes | Messages::No);
    QCOMPARE(box.defaultButton, Messages::No);

    const Shown after = shown(t);
    QCOMPARE(after.text2, before.text2);
    QCOMPARE(after.text4, before.text4);
    QCOMPARE(after.text5, before.text5);
    QCOMPARE(after.text6, before.text6);
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("GetActiveID")));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")));
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
}

void TestGetId::askedToWriteChangesAnsweredYes() {
    FormFixture t;
    t.start();
    QVERIFY(readyForGetId(t));
    const int beepBefore = t.sim.storedRecord(0, QStringLiteral("Flags2"))[5];
    QVERIFY(t.person().clickButton(t.widgets().bBeepID));
    t.sim.clearCalls();
    t.dialogs.answerNext(Messages::Yes);
    QVERIFY(getId(t, DemoCard));

    QCOMPARE(t.dialogs.shown().size(), 1);
    const QStringList names = t.sim.callNames();
    QVERIFY(names.contains(QStringLiteral("WriteCfg")));
    QVERIFY(names.indexOf(QStringLiteral("WriteCfg")) <
            names.indexOf(QStringLiteral("GetActiveID")));
    QCOMPARE(t.sim.storedRecord(0, QStringLiteral("Flags2"))[5], 1 - beepBefore);
    QCOMPARE(t.widgets().Text2->text(), QStringLiteral("26 bits: 00.00.00.00.02.5F.4C.31."));
    QCOMPARE(t.widgets().Text6->text(), QStringLiteral("42520"));
}

// Without a card the split is not made: the facility and ID fields keep what they showed and
// the blank mask stays blank.
void TestGetId::noCardShowsInvalidId() {
    FormFixture t;
    t.start(SimulatorFixture::usbReader(0, 0x0561, QStringLiteral("card none\n")));
    QVERIFY(readyForGetId(t));
    QVERIFY(t.person().typeText(t.widgets().Text5, QStringLiteral("47")));
    QVERIFY(t.person().typeText(t.widgets().Text6, QStringLiteral("42520")));
    QVERIFY(t.person().clickButton(t.widgets().Command1));
    QCOMPARE(t.widgets().Text2->text(), GetId::invalidIdText());
    QCOMPARE(t.widgets().Text4->text(), QString());
    QCOMPARE(t.widgets().Text5->text(), QStringLiteral("47"));
    QCOMPARE(t.widgets().Text6->text(), QStringLiteral("42520"));
    QVERIFY(t.dialogs.shown().isEmpty());
}

void TestGetId::withoutQuorvexTheFieldsStayEmpty() {
    QTemporaryDir noPlugins;
    QVERIFY(noPlugins.isValid());
    qputenv("TORMELIN_PLUGIN_DIR", noPlugins.path().toLocal8Bit());
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Quorvex is not available: ")));
    FormFixture t;
    t.start();
    qunsetenv("TORMELIN_PLUGIN_DIR");
    QVERIFY(readyForGetId(t));
    QVERIFY(getId(t, DemoCard));
    QCOMPARE(t.widgets().Text2->text(), QStringLiteral("26 bits: 00.00.00.00.02.5F.4C.31."));
    QCOMPARE(t.widgets().Text4->text(), Mask26);
    QCOMPARE(t.widgets().Text5->text(), QString());
    QCOMPARE(t.widgets().Text6->text(), QString());
    QVERIFY(t.dialogs.shown().isEmpty());
}

QTEST_MAIN(TestGetId)
#include "tst_getid.moc"
