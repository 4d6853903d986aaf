// Writing the form to the reader, the new reader address, and the factory reset.
#include "modelfixture.h"
#include "writingscenarios.h"

#include <QtTest>

namespace {

using R = SimulatorFixture;

int selectByText(ListControl* list, const QString& text) {
    const int position = findText(*list, text);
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
    void badTimeFieldRefusesTheWrite_data();
    void badTimeFieldRefusesTheWrite();
    void factoryResetAnsweredNo();
    void factoryResetRestoresDefaults();
    void factoryResetAsksForTheModel_data();
    void factoryResetAsksForTheModel();
};

void TestWriting::unchangedFormWritesNothing() {
    ModelFixture t;
    t.start(plainReader());
    t.connectUsb();
    t.sim.clearCalls();
    t.model->Command2->click();
    QVERIFY(setCalls(t.sim).isEmpty());
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")));
    QVERIFY(t.messages.shown().isEmpty());
}

void TestWriting::notConnectedEvenWhenNothingDiffers() {
    ModelFixture t;
    t.start(plainReader());
    t.model->Command2->click();
    QCOMPARE(t.messages.texts(), QStringList{"Not connected!"});
    QVERIFY(setCalls(t.sim).isEmpty());
}

void TestWriting::recordsAreSentInOrder() {
    ModelFixture t;
    t.start(plainReader());
    t.connectUsb();
    FormModel& ui = *t.model;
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
    QVERIFY(t.messages.shown().isEmpty());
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
    ModelFixture t;
    t.start(plainReader());
    t.connectUsb();
    t.model->iIDHoldTO->setText("1200");
    t.model->bBeepID->setState(1);
    t.model->iTotalBitCnt->setText("34");
    t.model->Command2->click();
    QCOMPARE(t.model->ConfigChanged->state(), 0);
    QCOMPARE(t.sim.storedRecord(0, "TimeParms")[1], 1200);
    QCOMPARE(t.sim.storedRecord(0, "Flags2")[5], 1);
    QCOMPARE(t.sim.storedRecord(0, "IDBitCnts")[3], 34);
    // Read back from the reader afterwards.
    QCOMPARE(t.model->iIDHoldTO->text(), QStringLiteral("1200"));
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
    ModelFixture t;
    t.start(plainReader());
    t.connectUsb();
    t.model->bBeepID->setState(1);
    t.sim.setFaults(function + QStringLiteral(":1048600"));
    t.sim.clearCalls();
    t.messages.answerNext(Messages::Ok);
    t.model->Command2->click();
    QCOMPARE(t.model->LastErr->text(), reason + QStringLiteral(" 1048600"));
    QVERIFY(!t.sim.callNames().contains(notCalled));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")) || function == u"WriteCfg");
    QCOMPARE(t.model->ConfigChanged->state(), 1);
    QVERIFY(!t.sim.hasStoredState());
    QCOMPARE(t.messages.texts(),
             QStringList{QStringLiteral("An error >%1 1048600 < was encountered.  Do you want to "
                                        "continue ?")
                             .arg(reason)});
}

void TestWriting::newAddressForTheActiveReader() {
    ModelFixture t;
    // The middle reader of three: the enumeration after the write ends on the last one and
    // selects the first, so only the write's own selection makes the middle one active again.
    t.start(plainReader(2) + plainReader(7) + plainReader(9));
    t.connectUsb();
    t.model->LuidList->setCurrentIndex(1);
    t.model->ChangeReader->click();
    QCOMPARE(t.lib->GetActDev(), 1);
    t.model->LuidEntry->setText("5");
    t.sim.clearCalls();
    t.model->Command2->click();
    QVERIFY(t.sim.calls().contains(QStringLiteral("SetLUID 5 -> 1")));
    QCOMPARE(t.model->LuidEntry->text(), QString());
    QCOMPARE(t.sim.storedAddress(1), 5);
    QCOMPARE(t.sim.storedAddress(0), 2);
    QCOMPARE(t.model->LuidList->itemText(1), QStringLiteral("5"));
    QCOMPARE(t.model->LuidList->currentIndex(), 1);
    QCOMPARE(t.lib->GetActDev(), 1);
    QCOMPARE(t.model->ConfigChanged->state(), 0); // an empty LuidEntry is not compared
}

void TestWriting::addressOfSixteenOrMoreIsNotWritten() {
    ModelFixture t;
    t.start(plainReader(2));
    t.connectUsb();
    t.model->LuidEntry->setText("20");
    t.model->Command2->click();
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("SetLUID")));
    QCOMPARE(t.model->LuidEntry->text(), QStringLiteral("20"));
    QCOMPARE(t.model->LuidList->itemText(0), QStringLiteral("2"));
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
    ModelFixture t;
    t.start(plainReader());
    t.connectUsb();
    static_cast<TextControl*>(t.model->find(field))->setText(text);
    QCOMPARE(t.model->ConfigChanged->state(), 1);
    t.sim.clearCalls();
    t.model->Command2->click();
    QVERIFY(setCalls(t.sim).isEmpty());
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")));
    QCOMPARE(t.messages.texts().size(), 1);
    // The field named as everywhere: its caption, then its internal name.
    QVERIFY(t.messages.texts().first().startsWith(caption + QStringLiteral(" (") + field + u')'));
    QCOMPARE(t.model->ConfigChanged->state(), 1);
}

void TestWriting::factoryResetAnsweredNo() {
    ModelFixture t;
    t.start(plainReader());
    t.connectUsb();
    t.sim.clearCalls();
    t.messages.answerNext(Messages::No);
    t.model->Command4->click();
    QCOMPARE(t.messages.titles(), QStringList{"Reset Velcon USB Device Parameters"});
    const Messages::Box box = t.messages.shown().first().box;
    QCOMPARE(box.text, QStringLiteral("This will reset all parameters in the device to their "
                                      "factory default settings.  Do you want to continue ?"));
    QCOMPARE(box.defaultButton, Messages::No);
    QCOMPARE(box.icon, Messages::Icon::Critical);
    QVERIFY(t.sim.calls().isEmpty());
}

void TestWriting::factoryResetRestoresDefaults() {
    ModelFixture t;
    t.start(plainReader() + R::factoryRecord("TimeParms", {40, 950, 1000, 8, 8, 0, 0, 0}));
    t.connectUsb();
    QCOMPARE(t.model->iIDHoldTO->text(), QStringLiteral("900"));
    t.messages.answerNext(Messages::Yes);
    t.model->Command4->click();
    QCOMPARE(t.model->iIDHoldTO->text(), QStringLiteral("950"));
    QCOMPARE(t.model->iUSBKeyPrsTm->text(), QStringLiteral("8"));
    QCOMPARE(t.model->ConfigChanged->state(), 0);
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
    ModelFixture t;
    t.start(plainReader(0, version));
    t.connectUsb();
    t.messages.answerNext(Messages::Yes);
    if (asked)
        t.messages.answerNext(Messages::Yes);
    t.model->Command4->click();
    QCOMPARE(t.messages.shown().size(), asked ? 2 : 1);
    QCOMPARE(t.messages.pendingAnswers(), 0);
    if (!asked)
        return;
    QCOMPARE(t.messages.texts().at(1),
             QStringLiteral("Please see label on bottom of reader. Please answer YES if you are "
                            "using a TQ-9xxx or HVN-LMQT-U reader."));
    QCOMPARE(t.model->bWiegInvData->state(), 1);
    QCOMPARE(t.model->ConfigChanged->state(), 1);
}

QTEST_GUILESS_MAIN(TestWriting)
#include "tst_writing.moc"
