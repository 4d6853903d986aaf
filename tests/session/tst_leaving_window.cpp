// Leaving by a person's click or menu key when the write is refused or fails.
#include "formfixture.h"
#include "leavingquestion.h"

#include <QtTest>

class TestLeavingWindow : public QObject {
    Q_OBJECT
private slots:
    void refusedOrFailedWriteStaysOpen_data();
    void refusedOrFailedWriteStaysOpen();
};

void TestLeavingWindow::refusedOrFailedWriteStaysOpen_data() {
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
void TestLeavingWindow::refusedOrFailedWriteStaysOpen() {
    QFETCH(Command, command);
    QFETCH(QString, releaseTime);
    QFETCH(QString, faults);
    QFETCH(QString, message);
    FormFixture t;
    t.start(SimulatorFixture::usbReader(
        0, 0x0561, SimulatorFixture::record("Flags2", {0, 0, 0, 0, 0, 0, 0, 0})));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    auto& ui = t.widgets();
    QVERIFY(t.person().clickButton(ui.CheckCnct));
    QCOMPARE(ui.CheckCnct->state(), 1);
    QVERIFY(t.person().clickButton(ui.bBeepID));
    if (!releaseTime.isEmpty())
        QVERIFY(t.person().replaceText(ui.iUSBKeyRlsTm, releaseTime));
    QCOMPARE(ui.ConfigChanged->state(), 1);
    if (!faults.isEmpty())
        t.sim.setFaults(faults);
    t.sim.clearCalls();
    t.dialogs.answerNext(Messages::Yes);
    t.dialogs.answerNext(Messages::Ok); // the error box, when there is one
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

QTEST_MAIN(TestLeavingWindow)
#include "tst_leaving_window.moc"
