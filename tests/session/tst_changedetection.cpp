// "Config changed": ticked exactly while the form differs from the reader.
#include "formfixture.h"

#include <QtTest>

namespace {
using R = SimulatorFixture;

QString readerWithBeep(int address = 0) {
    return R::usbReader(address, 0x0561,
                        R::record("Flags2", {0, 0, 0, 0, 0, 1, 0, 0}) +
                            R::record("TimeParms", {50, 900, 2000, 4, 4, 0, 0, 3}));
}
} // namespace

class TestChangeDetection : public QObject {
    Q_OBJECT
private slots:
    void inactiveUntilTheFirstReadEnds();
    void editAndUndo();
    void emptyAddressIsNotCompared();
    void timeFieldsCountAsTheWriteSendsThem_data();
    void timeFieldsCountAsTheWriteSendsThem();
    void greyedBoxDiffersFromTicked();
    void fieldsTheWriteSends_data();
    void fieldsTheWriteSends();
    void cardRemovedCharactersCountOnlyForRs232();
    void changeReaderClearsTheMark();
};

void TestChangeDetection::inactiveUntilTheFirstReadEnds() {
    FormFixture t;
    t.start(readerWithBeep());
    t.ui().bDspHex->setState(1);
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    t.sim.clearCalls();
    t.ui().iIDHoldTO->setText("1200");
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("GetFlags")));
    // The first Read's cascades compare a half-copied form, yet nothing is marked.
    t.connectUsb();
    QCOMPARE(t.form().state.beforeFirstRead, false);
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
}

void TestChangeDetection::editAndUndo() {
    FormFixture t;
    t.start(readerWithBeep());
    t.connectUsb();
    t.ui().bBeepID->setState(0);
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
    t.ui().bBeepID->setState(1);
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    t.ui().iIDHoldTO->setText("1000");
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
    t.ui().iIDHoldTO->setText("900.4"); // rounds to what the reader holds
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
}

// An empty address field assigns nothing, so a reader with any address is unchanged;
// only an address typed into the field is compared.
void TestChangeDetection::emptyAddressIsNotCompared() {
    FormFixture t;
    t.start(readerWithBeep(5));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QVERIFY(t.person().clickButton(t.ui().bBeepID));
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
    QVERIFY(t.person().clickButton(t.ui().bBeepID));
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    QVERIFY(t.person().replaceText(t.ui().LuidEntry, "6"));
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
    QVERIFY(t.person().replaceText(t.ui().LuidEntry, "5"));
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    QVERIFY(t.person().replaceText(t.ui().LuidEntry, ""));
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    // Nothing to write: Write sends nothing.
    t.sim.clearCalls();
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")));
}

void TestChangeDetection::timeFieldsCountAsTheWriteSendsThem_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changed");
    QTest::newRow("2000.6 is sent as 2000") << "2000.6" << false;
    QTest::newRow("2000.99 is sent as 2000") << "2000.99" << false;
    QTest::newRow("1999.5 is sent as 1999") << "1999.5" << true;
    QTest::newRow("2001") << "2001" << true;
    QTest::newRow("4ms is refused") << "4ms" << true;
    QTest::newRow("empty is refused") << "" << true;
}

void TestChangeDetection::timeFieldsCountAsTheWriteSendsThem() {
    QFETCH(QString, text);
    QFETCH(bool, changed);
    FormFixture t;
    t.start(readerWithBeep());
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    // The lock-out time: the hold time corrects itself when the focus leaves it.
    QVERIFY(t.person().replaceText(t.ui().iIDLockOutTm, text));
    QCOMPARE(t.ui().iIDLockOutTm->text(), text);
    QCOMPARE(t.ui().ConfigChanged->state(), changed ? 1 : 0);
    if (changed)
        return;
    // "Write" agrees: nothing differs, nothing is sent.
    t.sim.clearCalls();
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("SetTimeParms")));
    QCOMPARE(t.sim.hasStoredState(), false);
}

void TestChangeDetection::greyedBoxDiffersFromTicked() {
    FormFixture t;
    t.start(readerWithBeep());
    t.connectUsb();
    t.ui().bBeepID->setState(2);
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
}

void TestChangeDetection::fieldsTheWriteSends_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("IgnoreHW") << "IgnoreHW";
    QTest::newRow("iTPCfgFlg3") << "iTPCfgFlg3";
}

// A change to one of these alone must be written, so it must count as a change.
void TestChangeDetection::fieldsTheWriteSends() {
    QFETCH(QString, control);
    FormFixture t;
    t.start(readerWithBeep());
    t.connectUsb();
    QWidget* w = t.window->findChild<QWidget*>(control);
    QVERIFY(w);
    if (auto* box = qobject_cast<FlagCheckBox*>(w))
        box->setState(1 - box->state());
    else
        qobject_cast<QLineEdit*>(w)->setText("44");
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
}

void TestChangeDetection::cardRemovedCharactersCountOnlyForRs232() {
    FormFixture rs232;
    rs232.start(R::rs232Reader(3, 0, 0x0561, R::record("IDDispParms2", {0, 0, 0, 0, 13, 0, 0, 0})));
    rs232.ui().ComMin->setText("3");
    rs232.ui().ComMax->setText("0");
    rs232.ui().CheckCnct232->setState(1);
    QCOMPARE(rs232.ui().ConfigChanged->state(), 0);
    rs232.ui().Combo6->setCurrentIndex(10);
    QCOMPARE(rs232.ui().iCrdGnChr1->text(), QStringLiteral("10"));
    QCOMPARE(rs232.ui().ConfigChanged->state(), 1);
    // One configuration run at a time: the first window lets its reader go.
    rs232.ui().CheckCnct232->setState(0);

    FormFixture usb;
    usb.start(readerWithBeep());
    usb.connectUsb();
    usb.ui().iCrdGnChr0->setText("13");
    usb.ui().bBeepID->setState(0);
    usb.ui().bBeepID->setState(1);
    QCOMPARE(usb.ui().ConfigChanged->state(), 0);
}

void TestChangeDetection::changeReaderClearsTheMark() {
    FormFixture t;
    t.start(readerWithBeep(1) + readerWithBeep(2));
    t.connectUsb();
    t.ui().bBeepID->setState(0);
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
    t.ui().LuidList->setCurrentIndex(0);
    t.ui().ChangeReader->click();
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    QCOMPARE(t.ui().bBeepID->state(), 1);
}

QTEST_MAIN(TestChangeDetection)
#include "tst_changedetection.moc"
