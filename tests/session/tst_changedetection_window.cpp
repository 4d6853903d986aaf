// "Config changed" as a person edits on the window: an address typed, a time field left.
#include "formfixture.h"
#include "readerwithbeep.h"

#include <QtTest>

class TestChangeDetectionWindow : public QObject {
    Q_OBJECT
private slots:
    void emptyAddressIsNotCompared();
    void timeFieldsCountAsTheWriteSendsThem_data();
    void timeFieldsCountAsTheWriteSendsThem();
};

// An empty address field assigns nothing, so a reader with any address is unchanged;
// only an address typed into the field is compared.
void TestChangeDetectionWindow::emptyAddressIsNotCompared() {
    FormFixture t;
    t.start(readerWithBeep(5));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QVERIFY(t.person().clickButton(t.widgets().bBeepID));
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
    QVERIFY(t.person().clickButton(t.widgets().bBeepID));
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    QVERIFY(t.person().replaceText(t.widgets().LuidEntry, "6"));
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
    QVERIFY(t.person().replaceText(t.widgets().LuidEntry, "5"));
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    QVERIFY(t.person().replaceText(t.widgets().LuidEntry, ""));
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    // Nothing to write: Write sends nothing.
    t.sim.clearCalls();
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")));
}

void TestChangeDetectionWindow::timeFieldsCountAsTheWriteSendsThem_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changed");
    QTest::newRow("2000.6 is sent as 2000") << "2000.6" << false;
    QTest::newRow("2000.99 is sent as 2000") << "2000.99" << false;
    QTest::newRow("1999.5 is sent as 1999") << "1999.5" << true;
    QTest::newRow("2001") << "2001" << true;
    QTest::newRow("4ms is refused") << "4ms" << true;
    QTest::newRow("empty is refused") << "" << true;
}

void TestChangeDetectionWindow::timeFieldsCountAsTheWriteSendsThem() {
    QFETCH(QString, text);
    QFETCH(bool, changed);
    FormFixture t;
    t.start(readerWithBeep());
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    // The lock-out time: the hold time corrects itself when the focus leaves it.
    QVERIFY(t.person().replaceText(t.widgets().iIDLockOutTm, text));
    QCOMPARE(t.widgets().iIDLockOutTm->text(), text);
    QCOMPARE(t.ui().ConfigChanged->state(), changed ? 1 : 0);
    if (changed)
        return;
    // "Write" agrees: nothing differs, nothing is sent.
    t.sim.clearCalls();
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("SetTimeParms")));
    QCOMPARE(t.sim.hasStoredState(), false);
}

QTEST_MAIN(TestChangeDetectionWindow)
#include "tst_changedetection_window.moc"
