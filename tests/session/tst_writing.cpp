// Writing the form to the reader, the new reader address, and the factory reset.
#include "e2e/hwgfile.h"
#include "formfixture.h"

#include <QtTest>

namespace {

using R = SimulatorFixture;

QString plainReader(int address = 0, int version = 0x0561) {
    return R::usbReader(address, version,
                        R::record("IDDispParms", {0, 40, 0, 0, 0, 0, 0, 0}) +
                            R::record("LEDCtrl", {0, 0, 0, 0, 0, 0, 0, 0}) +
                            R::record("IDDispParms2", {0, 0, 0, 0, 0, 0, 0, 0}) +
                            R::record("IDDispParms3", {0, 0, 0, 0, 0, 0, 0, 0}) +
                            R::record("Flags2", {0, 0, 0, 0, 0, 0, 0, 0}) +
                            R::record("Flags3", {0, 0, 0, 0, 0, 0, 0, 0}) +
                            R::record("IDBitCnts", {1, 1, 16, 26, 0, 0, 0, 0}) +
                            R::record("Flags", {0, 0, 0, 1, 0, 0, 0, 0}) +
                            R::record("TimeParms", {50, 900, 2000, 4, 4, 0, 0, 0}));
}

QStringList setCalls(const SimulatorFixture& sim) {
    QStringList result;
    for (const QString& call : sim.calls())
        if (call.startsWith(QStringLiteral("Set")) && !call.startsWith(QStringLiteral("SetActDev")))
            result << call;
    return result;
}

int selectByText(QComboBox* list, const QString& text) {
    const int position = list->findText(text);
    list->setCurrentIndex(position);
    return position;
}

} // namespace

class TestWriting : public QObject {
    Q_OBJECT
private slots:
    void unchangedFormWritesNothing();
    void notConnectedEvenWhenNothingDiffers();
    void recordsAreSentInOrder();
    void writtenValuesReachPermanentMemory();
    void failingSetCallEndsTheWrite_data();
    void failingSetCallEndsTheWrite();
    void newAddressForTheActiveReader();
    void addressOfSixteenOrMoreIsNotWritten();
    void addressIsRoundedBeforeItsRangeCheck_data();
    void addressIsRoundedBeforeItsRangeCheck();
    void failingSetLuidWritesNothing();
    void writeEndingAfterNewAddressKeepsTheOldOne_data();
    void writeEndingAfterNewAddressKeepsTheOldOne();
    void badTimeFieldRefusesTheWrite_data();
    void badTimeFieldRefusesTheWrite();
    void openedFileIsWrittenOnceByClicks();
    void factoryResetAnsweredNo();
    void factoryResetRestoresDefaults();
    void factoryResetAsksForTheModel_data();
    void factoryResetAsksForTheModel();
    void failingFactoryResetIsReported();
    void writeAgainAfterAFailedWrite_data();
    void writeAgainAfterAFailedWrite();
    void failedGetInTheComparisonIsNoMatch_data();
    void failedGetInTheComparisonIsNoMatch();
    void writeRefusedAfterAReadWithAFailedGet_data();
    void writeRefusedAfterAReadWithAFailedGet();
    void failingReaderCountLeavesTheNewAddressUnwritten();
};

void TestWriting::unchangedFormWritesNothing() {
    FormFixture t;
    t.start(plainReader());
    t.connectUsb();
    t.sim.clearCalls();
    t.ui().Command2->click();
    QVERIFY(setCalls(t.sim).isEmpty());
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")));
    QVERIFY(t.dialogs.shown().isEmpty());
}

void TestWriting::notConnectedEvenWhenNothingDiffers() {
    FormFixture t;
    t.start(plainReader());
    t.ui().Command2->click();
    QCOMPARE(t.dialogs.texts(), QStringList{"Not connected!"});
    QVERIFY(setCalls(t.sim).isEmpty());
}

void TestWriting::recordsAreSentInOrder() {
    FormFixture t;
    t.start(plainReader());
    t.connectUsb();
    Ui::frmMain& ui = t.ui();
    ui.bDspHex->setState(1);
    ui.bBeepID->setState(1);
    ui.IgnoreHW->setState(1);
    ui.bWiegInvData->setState(2); // greyed is not ticked: sent as 0
    ui.bSndSFFC->setState(1);
    ui.bSndSFID->setState(1); // never sent
    ui.bUse64Bit->setState(1);
    ui.iRedLEDState->setState(1); // LED control off: the colours go as 0
    ui.bAppCtrlsLED->setState(0);
    QVERIFY(selectByText(ui.Combo3, "a") > 0);
    QVERIFY(selectByText(ui.Combo7, "ESC") > 0); // third without second: count 3
    ui.Combo4->setCurrentIndex(0);
    ui.iIDHoldTO->setText("1500.7");
    ui.iIDBitCnt->setText("12abc");
    ui.iTPCfgFlg3->setText("9");
    t.sim.clearCalls();
    ui.Command2->click();
    QVERIFY(t.dialogs.shown().isEmpty());
    QCOMPARE(
        setCalls(t.sim),
        (QStringList{"SetIDDispParms 0 40 0 0 0 0 0 0 -> 1", "SetLEDCtrl 0 0 0 0 0 0 0 0 -> 1",
                     "SetFlags2 1 1 0 1 0 1 0 0 -> 1", "SetFlags3 0 1 1 0 0 1 0 0 -> 1",
                     "SetIDDispParms3 0 0 0 0 0 0 0 0 -> 1",
                     "SetIDDispParms2 3 4 0 41 0 0 0 0 -> 1", "SetIDBitCnts 1 1 12 26 0 0 0 0 -> 1",
                     "SetFlags 0 0 0 1 0 0 0 0 -> 1", "SetTimeParms 50 1500 2000 4 4 0 0 9 -> 1"}));
    QCOMPARE(t.sim.callNames().count(QStringLiteral("WriteCfg")), 1);
    // Read back afterwards: the form shows what the reader now holds, the third leading
    // keystroke without a second one included.
    QCOMPARE(ui.iLeadChrCnt->text(), QStringLiteral("3"));
    QCOMPARE(ui.Combo3->currentText(), QStringLiteral("a"));
    QCOMPARE(ui.Combo4->currentText(), QStringLiteral("NONE"));
    QCOMPARE(ui.Combo7->currentText(), QStringLiteral("ESC"));
    QCOMPARE(ui.iIDHoldTO->text(), QStringLiteral("1500"));
    QCOMPARE(ui.ConfigChanged->state(), 0);
}

void TestWriting::writtenValuesReachPermanentMemory() {
    FormFixture t;
    t.start(plainReader());
    t.connectUsb();
    t.ui().iIDHoldTO->setText("1200");
    t.ui().bBeepID->setState(1);
    t.ui().iTotalBitCnt->setText("34");
    t.ui().Command2->click();
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    QCOMPARE(t.sim.storedRecord(0, "TimeParms")[1], 1200);
    QCOMPARE(t.sim.storedRecord(0, "Flags2")[5], 1);
    QCOMPARE(t.sim.storedRecord(0, "IDBitCnts")[3], 34);
    // Read back from the reader afterwards.
    QCOMPARE(t.ui().iIDHoldTO->text(), QStringLiteral("1200"));
    QVERIFY(t.sim.reload());
    QCOMPARE(t.sim.storedRecord(0, "TimeParms")[1], 1200);
}

void TestWriting::failingSetCallEndsTheWrite_data() {
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("notCalled");
    QTest::newRow("SetFlags2") << "SetFlags2"
                               << "SetFlags2"
                               << "SetFlags3";
    QTest::newRow("SetLEDCtrl") << "SetLEDCtrl"
                                << "SetLED Ctrls"
                                << "SetFlags2";
    QTest::newRow("SetIDDispParms") << "SetIDDispParms"
                                    << "SetIDDispParms"
                                    << "SetLEDCtrl";
    QTest::newRow("SetTimeParms") << "SetTimeParms"
                                  << "SetTimeParms"
                                  << "WriteCfg";
    QTest::newRow("WriteCfg") << "WriteCfg"
                              << "WriteCfg"
                              << "SetActDev"; // the reader list is not read again
    QTest::newRow("SetFlags3") << "SetFlags3"
                               << "SetFlags3"
                               << "SetIDDispParms3";
    QTest::newRow("SetIDDispParms3") << "SetIDDispParms3"
                                     << "SetIDDispParms3"
                                     << "SetIDDispParms2";
    QTest::newRow("SetIDDispParms2") << "SetIDDispParms2"
                                     << "SetIDDispParms2"
                                     << "SetIDBitCnts";
    QTest::newRow("SetIDBitCnts") << "SetIDBitCnts"
                                  << "SetIDBitCnts"
                                  << "SetFlags";
    QTest::newRow("SetFlags") << "SetFlags"
                              << "SetFlags"
                              << "SetTimeParms";
}

void TestWriting::failingSetCallEndsTheWrite() {
    QFETCH(QString, function);
    QFETCH(QString, reason);
    QFETCH(QString, notCalled);
    FormFixture t;
    t.start(plainReader());
    t.connectUsb();
    t.ui().bBeepID->setState(1);
    t.sim.setFaults(function + QStringLiteral(":1048600"));
    t.sim.clearCalls();
    t.dialogs.answerNext(QMessageBox::Ok);
    t.ui().Command2->click();
    QCOMPARE(t.ui().LastErr->text(), reason + QStringLiteral(" 1048600"));
    QVERIFY(!t.sim.callNames().contains(notCalled));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")) || function == u"WriteCfg");
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
    QVERIFY(!t.sim.hasStoredState());
    QCOMPARE(t.dialogs.texts(),
             QStringList{QStringLiteral("An error >%1 1048600 < was encountered.  Do you want to "
                                        "continue ?")
                             .arg(reason)});
}

void TestWriting::newAddressForTheActiveReader() {
    FormFixture t;
    // The middle reader of three: the enumeration after the write ends on the last one and
    // selects the first, so only the write's own selection makes the middle one active again.
    t.start(plainReader(2) + plainReader(7) + plainReader(9));
    t.connectUsb();
    t.ui().LuidList->setCurrentIndex(1);
    t.ui().ChangeReader->click();
    QCOMPARE(t.lib->GetActDev(), 1);
    t.ui().LuidEntry->setText("5");
    t.sim.clearCalls();
    t.ui().Command2->click();
    QVERIFY(t.sim.calls().contains(QStringLiteral("SetLUID 5 -> 1")));
    QCOMPARE(t.ui().LuidEntry->text(), QString());
    QCOMPARE(t.sim.storedAddress(1), 5);
    QCOMPARE(t.sim.storedAddress(0), 2);
    QCOMPARE(t.ui().LuidList->itemText(1), QStringLiteral("5"));
    QCOMPARE(t.ui().LuidList->currentIndex(), 1);
    QCOMPARE(t.lib->GetActDev(), 1);
    QCOMPARE(t.ui().ConfigChanged->state(), 0); // an empty LuidEntry is not compared
}

void TestWriting::addressOfSixteenOrMoreIsNotWritten() {
    FormFixture t;
    t.start(plainReader(2));
    t.connectUsb();
    t.ui().LuidEntry->setText("20");
    t.ui().Command2->click();
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("SetLUID")));
    QCOMPARE(t.ui().LuidEntry->text(), QStringLiteral("20"));
    QCOMPARE(t.ui().LuidList->itemText(0), QStringLiteral("2"));
}

void TestWriting::addressIsRoundedBeforeItsRangeCheck_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("written"); // -1: not written
    QTest::newRow("15.4 is 15") << "15.4" << 15;
    QTest::newRow("15.6 is 16") << "15.6" << -1;
    QTest::newRow("15.5 is 16") << "15.5" << -1;
    QTest::newRow("0.4 is 0") << "0.4" << 0;
}

void TestWriting::addressIsRoundedBeforeItsRangeCheck() {
    QFETCH(QString, entry);
    QFETCH(int, written);
    FormFixture t;
    t.start(plainReader(2));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QVERIFY(t.person().replaceText(t.ui().LuidEntry, entry));
    t.sim.clearCalls();
    QVERIFY(t.person().clickButton(t.ui().Command2));
    if (written < 0) {
        QVERIFY(!t.sim.callNames().contains(QStringLiteral("SetLUID")));
        QCOMPARE(t.ui().LuidEntry->text(), entry);
        return;
    }
    QVERIFY(t.sim.calls().contains(QStringLiteral("SetLUID %1 -> 1").arg(written)));
    QCOMPARE(t.sim.storedAddress(0), written);
    QCOMPARE(t.ui().LuidList->itemText(0), QString::number(written));
}

void TestWriting::failingSetLuidWritesNothing() {
    FormFixture t;
    t.start(plainReader(2));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QVERIFY(t.person().replaceText(t.ui().LuidEntry, "5"));
    t.sim.setFaults(QStringLiteral("SetLUID:1048600"));
    t.sim.clearCalls();
    t.dialogs.answerNext(QMessageBox::Ok);
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QCOMPARE(t.dialogs.texts(),
             QStringList{"An error >SetLocalAddress 1048600 < was encountered.  Do you want to "
                         "continue ?"});
    QCOMPARE(t.ui().LastErr->text(), QStringLiteral("SetLocalAddress 1048600"));
    QVERIFY(setCalls(t.sim).filter(QRegularExpression("^Set(?!IDDispParms |LUID)")).isEmpty());
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")));
    QVERIFY(!t.sim.hasStoredState());
    QCOMPARE(t.ui().LuidEntry->text(), QStringLiteral("5"));
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
}

void TestWriting::writeEndingAfterNewAddressKeepsTheOldOne_data() {
    QTest::addColumn<QString>("function");
    QTest::newRow("SetFlags2") << "SetFlags2";
    QTest::newRow("SetTimeParms") << "SetTimeParms";
    QTest::newRow("WriteCfg") << "WriteCfg";
}

// The reader takes a new address at once; a write that ends later must not leave it
// with the new address and the old records.
void TestWriting::writeEndingAfterNewAddressKeepsTheOldOne() {
    QFETCH(QString, function);
    FormFixture t;
    t.start(plainReader(2));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QVERIFY(t.person().clickButton(t.ui().bBeepID));
    QVERIFY(t.person().replaceText(t.ui().LuidEntry, "5"));
    t.sim.setFaults(function + QStringLiteral(":1048600"));
    t.dialogs.answerNext(QMessageBox::Ok);
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QVERIFY(t.sim.calls().contains(QStringLiteral("SetLUID 5 -> 1")));
    QVERIFY(t.sim.calls().contains(QStringLiteral("SetLUID 2 -> 1")));
    QCOMPARE(t.sim.storedAddress(0), 2);
    QCOMPARE(t.sim.storedRecord(0, "Flags2")[5], 0);
    QCOMPARE(t.ui().LuidEntry->text(), QStringLiteral("5"));
    QCOMPARE(t.ui().bBeepID->state(), 1);
    QCOMPARE(t.ui().LuidList->itemText(0), QStringLiteral("2"));
    QCOMPARE(t.ui().LastErr->text(), function + QStringLiteral(" 1048600"));
}

void TestWriting::badTimeFieldRefusesTheWrite_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::newRow("hold time not a number") << "iIDHoldTO"
                                            << "abc"
                                            << "Data is valid for";
    QTest::newRow("lock-out too big") << "iIDLockOutTm"
                                      << "40000"
                                      << "Lock-out time for repetitive reads";
    QTest::newRow("press time empty") << "iUSBKeyPrsTm"
                                      << ""
                                      << "Inter-key 'Press' time";
    QTest::newRow("release time with unit") << "iUSBKeyRlsTm"
                                            << "5ms"
                                            << "Inter-key 'Release' time";
}

// Sending anything for such a field would put another value into the reader.
void TestWriting::badTimeFieldRefusesTheWrite() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    FormFixture t;
    t.start(plainReader());
    t.connectUsb();
    t.window->findChild<QLineEdit*>(field)->setText(text);
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
    t.sim.clearCalls();
    t.ui().Command2->click();
    QVERIFY(setCalls(t.sim).isEmpty());
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")));
    QCOMPARE(t.dialogs.texts().size(), 1);
    // The field named as everywhere: its caption, then its internal name.
    QVERIFY(t.dialogs.texts().first().startsWith(caption + QStringLiteral(" (") + field + u')'));
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
}

// A file whose boxes the write sends otherwise than they stand (the ID flag, which is never
// sent; greyed flags sent as 0; the LED colours without SDK control): after one Write the
// reader holds what was sent and nothing counts as changed any more.
void TestWriting::openedFileIsWrittenOnceByClicks() {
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

void TestWriting::factoryResetAnsweredNo() {
    FormFixture t;
    t.start(plainReader());
    t.connectUsb();
    t.sim.clearCalls();
    t.dialogs.answerNext(QMessageBox::No);
    t.ui().Command4->click();
    QCOMPARE(t.dialogs.titles(), QStringList{"Reset Velcon USB Device Parameters"});
    const MessageBoxContent box = t.dialogs.shown().first().box;
    QCOMPARE(box.text, QStringLiteral("This will reset all parameters in the device to their "
                                      "factory default settings.  Do you want to continue ?"));
    QCOMPARE(box.defaultButton, QMessageBox::No);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(t.sim.calls().isEmpty());
}

void TestWriting::factoryResetRestoresDefaults() {
    FormFixture t;
    t.start(plainReader() + R::factoryRecord("TimeParms", {40, 950, 1000, 8, 8, 0, 0, 0}));
    t.connectUsb();
    QCOMPARE(t.ui().iIDHoldTO->text(), QStringLiteral("900"));
    t.dialogs.answerNext(QMessageBox::Yes);
    t.ui().Command4->click();
    QCOMPARE(t.ui().iIDHoldTO->text(), QStringLiteral("950"));
    QCOMPARE(t.ui().iUSBKeyPrsTm->text(), QStringLiteral("8"));
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    QCOMPARE(t.sim.storedRecord(0, "TimeParms")[1], 950);
}

void TestWriting::factoryResetAsksForTheModel_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("asked");
    QTest::newRow("2.0") << 0x0201 << true;
    QTest::newRow("2.9") << 0x0291 << true;
    QTest::newRow("3.1") << 0x0312 << false;
    QTest::newRow("1.5") << 0x0150 << false;
}

void TestWriting::factoryResetAsksForTheModel() {
    QFETCH(int, version);
    QFETCH(bool, asked);
    FormFixture t;
    t.start(plainReader(0, version));
    t.connectUsb();
    t.dialogs.answerNext(QMessageBox::Yes);
    if (asked)
        t.dialogs.answerNext(QMessageBox::Yes);
    t.ui().Command4->click();
    QCOMPARE(t.dialogs.shown().size(), asked ? 2 : 1);
    QCOMPARE(t.dialogs.pendingAnswers(), 0);
    if (!asked)
        return;
    QCOMPARE(t.dialogs.texts().at(1),
             QStringLiteral("Please see label on bottom of reader. Please answer YES if you are "
                            "using a TQ-9xxx or HVN-LMQT-U reader."));
    QCOMPARE(t.ui().bWiegInvData->state(), 1);
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
}

// The reader keeps its settings; the program says so, shows them, and does not ask the
// model question that only follows a reset.
void TestWriting::failingFactoryResetIsReported() {
    FormFixture t;
    t.start(plainReader(0, 0x0201) + R::factoryRecord("TimeParms", {40, 950, 1000, 8, 8, 0, 0, 0}));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    t.sim.setFaults(QStringLiteral("ResetFactoryDflts:1048600"));
    t.dialogs.answerNext(QMessageBox::Yes);
    t.dialogs.answerNext(QMessageBox::Ok);
    QVERIFY(t.person().clickButton(t.ui().Command4));
    QCOMPARE(t.dialogs.texts().size(), 2);
    QCOMPARE(t.dialogs.texts().at(1),
             QStringLiteral("An error >ResetFactoryDflts 1048600 < was encountered.  Do you want "
                            "to continue ?"));
    QCOMPARE(t.ui().iIDHoldTO->text(), QStringLiteral("900"));
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
    QVERIFY(!t.sim.hasStoredState());
}

void TestWriting::writeAgainAfterAFailedWrite_data() {
    QTest::addColumn<QString>("function");
    QTest::newRow("SetTimeParms") << "SetTimeParms";
    QTest::newRow("WriteCfg") << "WriteCfg";
}

// The records set before the failure never reached the reader: they still count as
// changes, and a second Write writes them.
void TestWriting::writeAgainAfterAFailedWrite() {
    QFETCH(QString, function);
    FormFixture t;
    t.start(plainReader());
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QVERIFY(t.person().clickButton(t.ui().bBeepID));
    t.sim.setFaults(function + QStringLiteral(":1048600:1:1"));
    t.dialogs.answerNext(QMessageBox::Ok);
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QCOMPARE(t.ui().LastErr->text(), function + QStringLiteral(" 1048600"));
    QVERIFY(!t.sim.hasStoredState());
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QCOMPARE(t.dialogs.shown().size(), 1);
    QVERIFY(t.sim.hasStoredState());
    QCOMPARE(t.sim.storedRecord(0, "Flags2")[5], 1);
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
}

void TestWriting::failedGetInTheComparisonIsNoMatch_data() {
    QTest::addColumn<QString>("function");
    for (const QString& record : R::recordNames())
        QTest::newRow(qPrintable(record)) << QStringLiteral("Get") + record;
}

// The form equals the reader, but one record of the comparison could not be fetched:
// nothing is known to match, so the Write writes the form instead of passing it over.
void TestWriting::failedGetInTheComparisonIsNoMatch() {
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

void TestWriting::writeRefusedAfterAReadWithAFailedGet_data() {
    QTest::addColumn<QString>("record");
    for (const QString& record : R::recordNames())
        QTest::newRow(qPrintable(record)) << record;
}

// A Read in which a record could not be fetched shows zeros for it; a Write would store
// them over the reader's own values. It is refused until a Read succeeds.
void TestWriting::writeRefusedAfterAReadWithAFailedGet() {
    QFETCH(QString, record);
    FormFixture t;
    t.start(plainReader(), QStringLiteral("Get%1:1048600:1:1").arg(record));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    t.dialogs.answerNext(QMessageBox::Ok);
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QCOMPARE(t.dialogs.texts(),
             QStringList{QStringLiteral("An error >Get%1 1048600 < was encountered.  Do you want "
                                        "to continue ?")
                             .arg(record)});
    QVERIFY(t.person().clickButton(t.ui().bBeepID));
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
    QVERIFY(t.person().clickButton(t.ui().bBeepID));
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
void TestWriting::failingReaderCountLeavesTheNewAddressUnwritten() {
    FormFixture t;
    t.start(plainReader(2));
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QVERIFY(t.person().clickButton(t.ui().bBeepID));
    QVERIFY(t.person().replaceText(t.ui().LuidEntry, "5"));
    t.sim.setFaults(QStringLiteral("GetDevCnt:1048600:1:1"));
    t.sim.clearCalls();
    t.dialogs.answerNext(QMessageBox::Ok);
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QCOMPARE(t.dialogs.texts(),
             QStringList{"An error >GetDevCnt 1048600 < was encountered.  Do you want to "
                         "continue ?"});
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("SetLUID")));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")));
    QVERIFY(!t.sim.hasStoredState());
    QCOMPARE(t.ui().LuidEntry->text(), QStringLiteral("5"));
    QCOMPARE(t.ui().ConfigChanged->state(), 1);

    QVERIFY(t.person().clickButton(t.ui().Command2));
    QCOMPARE(t.sim.storedAddress(0), 5);
    QCOMPARE(t.sim.storedRecord(0, "Flags2")[5], 1);
    QCOMPARE(t.ui().ConfigChanged->state(), 0);
}

QTEST_MAIN(TestWriting)
#include "tst_writing.moc"
