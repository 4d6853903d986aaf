// "OK", "E&xit" and "Cancel": the offer to write, and what is released on the way out.
#include "formfixture.h"

#include <QtTest>

namespace {

const QString kQuestion = QStringLiteral(
    "The changes were not written to the device.  Do you want to write the changes and "
    "continue ?");

enum class Command { Ok, Exit, Cancel };

void run(FormFixture& t, Command command) {
    switch (command) {
    case Command::Ok:
        t.ui().OKButton->click();
        break;
    case Command::Exit:
        t.ui().mnuFileExit->trigger();
        break;
    case Command::Cancel:
        t.ui().CancelButton->click();
        break;
    }
}

void startConnected(FormFixture& t, bool withChange) {
    t.start(SimulatorFixture::usbReader(
        0, 0x0561, SimulatorFixture::record("Flags2", {0, 0, 0, 0, 0, 0, 0, 0})));
    t.window->show();
    t.connectUsb();
    if (withChange)
        t.ui().bBeepID->setState(1);
    t.sim.clearCalls();
}

} // namespace

Q_DECLARE_METATYPE(Command)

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
    void refusedOrFailedWriteStaysOpen_data();
    void refusedOrFailedWriteStaysOpen();
};

void TestLeaving::leavesAtOnceWithoutChanges_data() {
    QTest::addColumn<Command>("command");
    QTest::newRow("OK") << Command::Ok;
    QTest::newRow("Exit") << Command::Exit;
    QTest::newRow("Cancel") << Command::Cancel;
}

void TestLeaving::leavesAtOnceWithoutChanges() {
    QFETCH(Command, command);
    FormFixture t;
    startConnected(t, false);
    run(t, command);
    QVERIFY(t.dialogs.shown().isEmpty());
    QVERIFY(!t.window->isVisible());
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
    FormFixture t;
    startConnected(t, true);
    t.dialogs.answerNext(QMessageBox::No);
    run(t, command);
    QCOMPARE(t.dialogs.texts(), QStringList{kQuestion});
    QCOMPARE(t.dialogs.titles(), QStringList{title});
    QCOMPARE(t.dialogs.shown().first().box.defaultButton, QMessageBox::No);
    QVERIFY(t.window->isVisible());
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
    QVERIFY(t.sim.calls().isEmpty());
}

void TestLeaving::answerYesWritesThenLeaves() {
    FormFixture t;
    startConnected(t, true);
    t.dialogs.answerNext(QMessageBox::Yes);
    t.ui().OKButton->click();
    QVERIFY(!t.window->isVisible());
    const QStringList names = t.sim.callNames();
    QVERIFY(names.contains(QStringLiteral("WriteCfg")));
    QCOMPARE(names.last(), QStringLiteral("USBDisconnect"));
    QCOMPARE(t.sim.storedRecord(0, "Flags2")[5], 1);
}

void TestLeaving::cancelNeverAsks() {
    FormFixture t;
    startConnected(t, true);
    t.ui().CancelButton->click();
    QVERIFY(t.dialogs.shown().isEmpty());
    QVERIFY(!t.window->isVisible());
    QCOMPARE(t.sim.callNames(), QStringList{"USBDisconnect"});
    QVERIFY(!t.sim.hasStoredState());
}

void TestLeaving::rs232ConnectionReleasesOnlyUsb() {
    FormFixture t;
    t.start(SimulatorFixture::rs232Reader(3));
    t.window->show();
    t.ui().ComMin->setText("3");
    t.ui().ComMax->setText("0");
    t.ui().CheckCnct232->setState(1);
    QVERIFY(t.ui().CheckCnct232->isChecked());
    t.sim.clearCalls();
    t.ui().mnuFileExit->trigger();
    QCOMPARE(t.sim.callNames(), QStringList{"USBDisconnect"});
}

void TestLeaving::refusedOrFailedWriteStaysOpen_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("releaseTime");
    QTest::addColumn<QString>("faults");
    QTest::addColumn<QString>("message");
    QTest::newRow("OK, time field refused") << Command::Ok << "4ms"
                                            << ""
                                            << "Nothing was written to the reader.";
    QTest::newRow("Exit, WriteCfg fails") << Command::Exit << ""
                                          << "WriteCfg:1048600"
                                          << "An error >WriteCfg 1048600 <";
    QTest::newRow("OK, SetFlags fails") << Command::Ok << ""
                                        << "SetFlags:1048600"
                                        << "An error >SetFlags 1048600 <";
}

// Yes to the question, and the write does not happen: the window stays, with the edits.
void TestLeaving::refusedOrFailedWriteStaysOpen() {
    QFETCH(Command, command);
    QFETCH(QString, releaseTime);
    QFETCH(QString, faults);
    QFETCH(QString, message);
    FormFixture t;
    t.start(SimulatorFixture::usbReader(
        0, 0x0561, SimulatorFixture::record("Flags2", {0, 0, 0, 0, 0, 0, 0, 0})));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    Ui::frmMain& ui = t.ui();
    QVERIFY(t.person().clickButton(ui.CheckCnct));
    QCOMPARE(ui.CheckCnct->state(), 1);
    QVERIFY(t.person().clickButton(ui.bBeepID));
    if (!releaseTime.isEmpty())
        QVERIFY(t.person().replaceText(ui.iUSBKeyRlsTm, releaseTime));
    QCOMPARE(ui.ConfigChanged->state(), 1);
    if (!faults.isEmpty())
        t.sim.setFaults(faults);
    t.sim.clearCalls();
    t.dialogs.answerNext(QMessageBox::Yes);
    t.dialogs.answerNext(QMessageBox::Ok); // the error box, when there is one
    if (command == Command::Ok)
        QVERIFY(t.person().clickButton(ui.OKButton));
    else
        QVERIFY(t.person().menu(Qt::Key_F, Qt::Key_X));
    QCOMPARE(t.dialogs.texts().first(), kQuestion);
    QVERIFY2(t.dialogs.texts().last().contains(message), qPrintable(t.dialogs.texts().join(" | ")));
    QVERIFY(t.window->isVisible());
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("USBDisconnect")));
    QVERIFY(!t.sim.hasStoredState());
    QCOMPARE(ui.bBeepID->state(), 1);
    QCOMPARE(ui.ConfigChanged->state(), 1);
    if (!releaseTime.isEmpty())
        QCOMPARE(ui.iUSBKeyRlsTm->text(), releaseTime);
}

QTEST_MAIN(TestLeaving)
#include "tst_leaving.moc"
