// Writing by a person's clicks on the window: a new address typed, a write that fails or is
// refused and is tried again, the factory reset that fails, a file opened and written.
#include "e2e/hwgfile.h"
#include "formfixture.h"
#include "writingscenarios.h"

#include <QtTest>

namespace {

using R = SimulatorFixture;

} // namespace

class TestWritingWindow : public QObject {
    Q_OBJECT
private slots:
    void addressIsRoundedBeforeItsRangeCheck_data();
    void addressIsRoundedBeforeItsRangeCheck();
    void failingSetLuidWritesNothing();
    void writeEndingAfterNewAddressKeepsTheOldOne_data();
    void writeEndingAfterNewAddressKeepsTheOldOne();
    void openedFileIsWrittenOnceByClicks();
    void failingFactoryResetIsReported();
    void writeAgainAfterAFailedWrite_data();
    void writeAgainAfterAFailedWrite();
    void failedGetInTheComparisonIsNoMatch_data();
    void failedGetInTheComparisonIsNoMatch();
    void writeRefusedAfterAReadWithAFailedGet_data();
    void writeRefusedAfterAReadWithAFailedGet();
    void failingReaderCountLeavesTheNewAddressUnwritten();
};

void TestWritingWindow::addressIsRoundedBeforeItsRangeCheck_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("written"); // -1: not written
    QTest::newRow("15.4 is 15") << "15.4" << 15;
    QTest::newRow("15.6 is 16") << "15.6" << -1;
    QTest::newRow("15.5 is 16") << "15.5" << -1;
    QTest::newRow("0.4 is 0") << "0.4" << 0;
}

void TestWritingWindow::addressIsRoundedBeforeItsRangeCheck() {
    QFETCH(QString, entry);
    QFETCH(int, written);
    FormFixture t;
    t.start(plainReader(2));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QVERIFY(t.person().replaceText(t.widgets().LuidEntry, entry));
    t.sim.clearCalls();
    QVERIFY(t.person().clickButton(t.ui().Command2));
    if (written < 0) {
        QVERIFY(!t.sim.callNames().contains(QStringLiteral("SetLUID")));
        QCOMPARE(t.widgets().LuidEntry->text(), entry);
        return;
    }
    QVERIFY(t.sim.calls().contains(QStringLiteral("SetLUID %1 -> 1").arg(written)));
    QCOMPARE(t.sim.storedAddress(0), written);
    QCOMPARE(t.widgets().LuidList->itemText(0), QString::number(written));
}

void TestWritingWindow::failingSetLuidWritesNothing() {
    FormFixture t;
    t.start(plainReader(2));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QVERIFY(t.person().replaceText(t.widgets().LuidEntry, "5"));
    t.sim.setFaults(QStringLiteral("SetLUID:1048600"));
    t.sim.clearCalls();
    t.dialogs.answerNext(Messages::Ok);
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QCOMPARE(t.dialogs.texts(),
             QStringList{"An error >SetLocalAddress 1048600 < was encountered.  Do you want to "
                         "continue ?"});
    QCOMPARE(t.ui().LastErr->text(), QStringLiteral("SetLocalAddress 1048600"));
    QVERIFY(setCalls(t.sim).filter(QRegularExpression("^Set(?!IDDispParms |LUID)")).isEmpty());
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")));
    QVERIFY(!t.sim.hasStoredState());
    QCOMPARE(t.widgets().LuidEntry->text(), QStringLiteral("5"));
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
}

void TestWritingWindow::writeEndingAfterNewAddressKeepsTheOldOne_data() {
    QTest::addColumn<QString>("function");
    QTest::newRow("SetFlags2") << "SetFlags2";
    QTest::newRow("SetTimeParms") << "SetTimeParms";
    QTest::newRow("WriteCfg") << "WriteCfg";
}

// The reader takes a new address at once; a write that ends later must not leave it
// with the new address and the old records.
void TestWritingWindow::writeEndingAfterNewAddressKeepsTheOldOne() {
    QFETCH(QString, function);
    FormFixture t;
    t.start(plainReader(2));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QVERIFY(t.person().clickButton(t.widgets().bBeepID));
    QVERIFY(t.person().replaceText(t.widgets().LuidEntry, "5"));
    t.sim.setFaults(function + QStringLiteral(":1048600"));
    t.dialogs.answerNext(Messages::Ok);
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QVERIFY(t.sim.calls().contains(QStringLiteral("SetLUID 5 -> 1")));
    QVERIFY(t.sim.calls().contains(QStringLiteral("SetLUID 2 -> 1")));
    QCOMPARE(t.sim.storedAddress(0), 2);
    QCOMPARE(t.sim.storedRecord(0, "Flags2")[5], 0);
    QCOMPARE(t.widgets().LuidEntry->text(), QStringLiteral("5"));
    QCOMPARE(t.widgets().bBeepID->state(), 1);
    QCOMPARE(t.widgets().LuidList->itemText(0), QStringLiteral("2"));
    QCOMPARE(t.ui().LastErr->text(), function + QStringLiteral(" 1048600"));
}

// A file whose boxes the write sends otherwise than they stand (the ID flag, which is never
// sent; greyed flags sent as 0; the LED colours without SDK control): after one Write the
// reader holds what was sent and nothing counts as changed any more.
void TestWritingWindow::openedFileIsWrittenOnceByClicks() {
    FormFixture t;
    t.start(plainReader());
    const QString file = t.dir() + "/site.hwg";
    QVERIFY(writeHwgFile(file, hwgFile({{41, "1"}, {39, "1"}, {27, "2"}, {30, "1"}})));
    QVERIFY(t.person().show());
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    t.dialogs.chooseFile(file);
    QVERIFY(t.person().menu(Qt::Key_F, Qt::Key_O));
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
    t.sim.clearCalls();
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QCOMPARE(t.sim.callNames().count(QStringLiteral("WriteCfg")), 1);
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    QCOMPARE(t.sim.storedRecord(0, "Flags3")[3], 0); // the ID flag
    QCOMPARE(t.sim.storedRecord(0, "Flags2")[1], 0); // greyed "Enable output as Hexidecimal"
    QCOMPARE(t.sim.storedRecord(0, "LEDCtrl")[1], 0);
    // The same file again is what the reader holds.
    t.dialogs.chooseFile(file);
    QVERIFY(t.person().menu(Qt::Key_F, Qt::Key_O));
    QCOMPARE(t.ui().bSndSFID->state(), 1);
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    t.sim.clearCalls();
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")));
    QVERIFY(t.dialogs.shown().isEmpty());
}

// The reader keeps its settings; the program says so, shows them, and does not ask the
// model question that only follows a reset.
void TestWritingWindow::failingFactoryResetIsReported() {
    FormFixture t;
    t.start(plainReader(0, 0x0201) + R::factoryRecord("TimeParms", {40, 950, 1000, 8, 8, 0, 0, 0}));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    t.sim.setFaults(QStringLiteral("ResetFactoryDflts:1048600"));
    t.dialogs.answerNext(Messages::Yes);
    t.dialogs.answerNext(Messages::Ok);
    QVERIFY(t.person().clickButton(t.ui().Command4));
    QCOMPARE(t.dialogs.texts().size(), 2);
    QCOMPARE(t.dialogs.texts().at(1),
             QStringLiteral("An error >ResetFactoryDflts 1048600 < was encountered.  Do you want "
                            "to continue ?"));
    QCOMPARE(t.widgets().iIDHoldTO->text(), QStringLiteral("900"));
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    QVERIFY(!t.sim.hasStoredState());
}

void TestWritingWindow::writeAgainAfterAFailedWrite_data() {
    QTest::addColumn<QString>("function");
    QTest::newRow("SetTimeParms") << "SetTimeParms";
    QTest::newRow("WriteCfg") << "WriteCfg";
}

// The records set before the failure never reached the reader: they still count as
// changes, and a second Write writes them.
void TestWritingWindow::writeAgainAfterAFailedWrite() {
    QFETCH(QString, function);
    FormFixture t;
    t.start(plainReader());
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QVERIFY(t.person().clickButton(t.widgets().bBeepID));
    t.sim.setFaults(function + QStringLiteral(":1048600:1:1"));
    t.dialogs.answerNext(Messages::Ok);
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QCOMPARE(t.ui().LastErr->text(), function + QStringLiteral(" 1048600"));
    QVERIFY(!t.sim.hasStoredState());
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QCOMPARE(t.dialogs.shown().size(), 1);
    QVERIFY(t.sim.hasStoredState());
    QCOMPARE(t.sim.storedRecord(0, "Flags2")[5], 1);
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
}

void TestWritingWindow::failedGetInTheComparisonIsNoMatch_data() {
    QTest::addColumn<QString>("function");
    for (const QString& record : R::recordNames())
        QTest::newRow(qPrintable(record)) << QStringLiteral("Get") + record;
}

// The form equals the reader, but one record of the comparison could not be fetched:
// nothing is known to match, so the Write writes the form instead of passing it over.
void TestWritingWindow::failedGetInTheComparisonIsNoMatch() {
    QFETCH(QString, function);
    FormFixture t;
    t.start(plainReader());
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    t.sim.setFaults(function + QStringLiteral(":1048600:1:1"));
    t.sim.clearCalls();
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QVERIFY(t.sim.calls().contains(function + QStringLiteral(" -> 0")));
    QCOMPARE(t.sim.callNames().count(QStringLiteral("WriteCfg")), 1);
    QCOMPARE(t.sim.storedRecord(0, "IDDispParms"), (std::array<int16_t, 8>{0, 40}));
    QCOMPARE(t.sim.storedRecord(0, "TimeParms"), (std::array<int16_t, 8>{50, 900, 2000, 4, 4}));
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    QVERIFY(t.dialogs.shown().isEmpty());
}

void TestWritingWindow::writeRefusedAfterAReadWithAFailedGet_data() {
    QTest::addColumn<QString>("record");
    for (const QString& record : R::recordNames())
        QTest::newRow(qPrintable(record)) << record;
}

// A Read in which a record could not be fetched shows zeros for it; a Write would store
// them over the reader's own values. It is refused until a Read succeeds.
void TestWritingWindow::writeRefusedAfterAReadWithAFailedGet() {
    QFETCH(QString, record);
    FormFixture t;
    t.start(plainReader(), QStringLiteral("Get%1:1048600:1:1").arg(record));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    t.dialogs.answerNext(Messages::Ok);
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QCOMPARE(t.dialogs.texts(),
             QStringList{QStringLiteral("An error >Get%1 1048600 < was encountered.  Do you want "
                                        "to continue ?")
                             .arg(record)});
    QVERIFY(t.person().clickButton(t.widgets().bBeepID));
    t.sim.clearCalls();
    t.dialogs.clear();
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QCOMPARE(t.dialogs.texts(),
             QStringList{QStringLiteral("The reader's %1 record could not be read, so the form "
                                        "does not show what the reader holds. Nothing was written "
                                        "to the reader. Read the reader again before writing.")
                             .arg(record)});
    QVERIFY(setCalls(t.sim).isEmpty());
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")));
    QVERIFY(!t.sim.hasStoredState());
    QCOMPARE(t.ui().ConfigChanged->state(), 1);

    // A Read that fetches every record lifts the refusal.
    QVERIFY(t.person().clickButton(t.ui().Command3));
    QVERIFY(t.person().clickButton(t.widgets().bBeepID));
    t.dialogs.clear();
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QVERIFY(t.dialogs.shown().isEmpty());
    QCOMPARE(t.sim.storedRecord(0, "Flags2"), (std::array<int16_t, 8>{0, 0, 0, 0, 0, 1}));
    QCOMPARE(t.sim.storedRecord(0, "Flags"), (std::array<int16_t, 8>{0, 0, 0, 1}));
    QCOMPARE(t.sim.storedRecord(0, "IDBitCnts"), (std::array<int16_t, 8>{1, 1, 16, 26}));
    QCOMPARE(t.sim.storedRecord(0, "IDDispParms"), (std::array<int16_t, 8>{0, 40}));
    QCOMPARE(t.sim.storedRecord(0, "TimeParms"), (std::array<int16_t, 8>{50, 900, 2000, 4, 4}));
}

// Without the reader count the new address cannot be assigned: the write ends, says why,
// and the change stays marked; the next Write assigns it.
void TestWritingWindow::failingReaderCountLeavesTheNewAddressUnwritten() {
    FormFixture t;
    t.start(plainReader(2));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QVERIFY(t.person().clickButton(t.widgets().bBeepID));
    QVERIFY(t.person().replaceText(t.widgets().LuidEntry, "5"));
    t.sim.setFaults(QStringLiteral("GetDevCnt:1048600:1:1"));
    t.sim.clearCalls();
    t.dialogs.answerNext(Messages::Ok);
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QCOMPARE(t.dialogs.texts(),
             QStringList{"An error >GetDevCnt 1048600 < was encountered.  Do you want to "
                         "continue ?"});
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("SetLUID")));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")));
    QVERIFY(!t.sim.hasStoredState());
    QCOMPARE(t.widgets().LuidEntry->text(), QStringLiteral("5"));
    QCOMPARE(t.ui().ConfigChanged->state(), 1);

    QVERIFY(t.person().clickButton(t.ui().Command2));
    QCOMPARE(t.sim.storedAddress(0), 5);
    QCOMPARE(t.sim.storedRecord(0, "Flags2")[5], 1);
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
}

QTEST_MAIN(TestWritingWindow)
#include "tst_writing_window.moc"
