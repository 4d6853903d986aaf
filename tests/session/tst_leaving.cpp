// "OK", "E&xit" and "Cancel": the offer to write, and what is released on the way out.
#include "leavingquestion.h"
#include "modelfixture.h"

#include <QtTest>

namespace {

void run(ModelFixture& t, Command command) {
    switch (command) {
    case Command::Ok:
        t.model->OKButton->click();
        break;
    case Command::Exit:
        t.model->mnuFileExit->click();
        break;
    case Command::Cancel:
        t.model->CancelButton->click();
        break;
    }
}

void startConnected(ModelFixture& t, bool withChange) {
    t.start(SimulatorFixture::usbReader(
        0, 0x0561, SimulatorFixture::record("Flags2", {0, 0, 0, 0, 0, 0, 0, 0})));
    t.connectUsb();
    if (withChange)
        t.model->bBeepID->setState(1);
    t.sim.clearCalls();
}

} // namespace

class TestLeaving : public QObject {
    Q_OBJECT
private slots:
    void leavesAtOnceWithoutChanges_data();
    void leavesAtOnceWithoutChanges();
    void answerNoStays_data();
    void answerNoStays();
    void answerYesWritesThenLeaves();
    void cancelNeverAsks();
    void rs232ConnectionReleasesOnlyUsb();
};

void TestLeaving::leavesAtOnceWithoutChanges_data() {
    QTest::addColumn<Command>("command");
    QTest::newRow("OK") << Command::Ok;
    QTest::newRow("Exit") << Command::Exit;
    QTest::newRow("Cancel") << Command::Cancel;
}

void TestLeaving::leavesAtOnceWithoutChanges() {
    QFETCH(Command, command);
    ModelFixture t;
    startConnected(t, false);
    run(t, command);
    QVERIFY(t.messages.shown().isEmpty());
    QVERIFY(t.host.closed);
    QCOMPARE(t.sim.callNames(), QStringList{"USBDisconnect"});
}

void TestLeaving::answerNoStays_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("OK") << Command::Ok << "Velcon USB Write Parameters";
    QTest::newRow("Exit") << Command::Exit << "Velcon Write Parameters";
}

void TestLeaving::answerNoStays() {
    QFETCH(Command, command);
    QFETCH(QString, title);
    ModelFixture t;
    startConnected(t, true);
    t.messages.answerNext(Messages::No);
    run(t, command);
    QCOMPARE(t.messages.texts(), QStringList{kQuestion});
    QCOMPARE(t.messages.titles(), QStringList{title});
    QCOMPARE(t.messages.shown().first().box.defaultButton, Messages::No);
    QVERIFY(!t.host.closed);
    QCOMPARE(t.model->ConfigChanged->state(), 1);
    QVERIFY(t.sim.calls().isEmpty());
}

void TestLeaving::answerYesWritesThenLeaves() {
    ModelFixture t;
    startConnected(t, true);
    t.messages.answerNext(Messages::Yes);
    t.model->OKButton->click();
    QVERIFY(t.host.closed);
    const QStringList names = t.sim.callNames();
    QVERIFY(names.contains(QStringLiteral("WriteCfg")));
    QCOMPARE(names.last(), QStringLiteral("USBDisconnect"));
    QCOMPARE(t.sim.storedRecord(0, "Flags2")[5], 1);
}

void TestLeaving::cancelNeverAsks() {
    ModelFixture t;
    startConnected(t, true);
    t.model->CancelButton->click();
    QVERIFY(t.messages.shown().isEmpty());
    QVERIFY(t.host.closed);
    QCOMPARE(t.sim.callNames(), QStringList{"USBDisconnect"});
    QVERIFY(!t.sim.hasStoredState());
}

void TestLeaving::rs232ConnectionReleasesOnlyUsb() {
    ModelFixture t;
    t.start(SimulatorFixture::rs232Reader(3));
    t.model->ComMin->setText("3");
    t.model->ComMax->setText("0");
    t.model->CheckCnct232->setState(1);
    QVERIFY(t.model->CheckCnct232->isChecked());
    t.sim.clearCalls();
    t.model->mnuFileExit->click();
    QCOMPARE(t.sim.callNames(), QStringList{"USBDisconnect"});
}

QTEST_GUILESS_MAIN(TestLeaving)
#include "tst_leaving.moc"
