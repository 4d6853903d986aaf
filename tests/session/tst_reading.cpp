// Reading a reader's configuration into the form: every field, the keystroke lists,
// the enabled states, the reader list, and the copy that stops at a value the form
// cannot take.
#include "modelfixture.h"
#include "readingscenarios.h"

#include <QtTest>

namespace {

using namespace readingscenarios;

void connectRs232(ModelFixture& t, const QString& first, const QString& last) {
    t.model->ComMin->setText(first);
    t.model->ComMax->setText(last);
    t.model->CheckCnct232->setState(1);
}

} // namespace

class TestReading : public QObject {
    Q_OBJECT
private slots:
    void usbReaderFillsEveryField();
    void rs232ReaderShowsPortAndCardRemovedCharacters();
    void rs232ReaderWithoutCardRemovedCharacters();
    void usbListsReplaceAsciiLists();
    void readingTwiceKeepsOneCopy();
    void specialFormatFollowsItsFlag_data();
    void specialFormatFollowsItsFlag();
    void valueTheFormCannotTakeStopsTheCopy();
    void failingGetFunctionIsReported();
    void severalReadersAreListed();
    void activeReaderStaysActiveAfterRead();
    void atMostSixteenReadersAreTracked();
    void notConnectedReadsNothing();
    void quietModeEnablesGetId();
};

void TestReading::usbReaderFillsEveryField() {
    ModelFixture t;
    t.start(richUsbReader());
    t.connectUsb();
    FormModel& ui = *t.model;
    QCOMPARE(ui.Text1->text(), QStringLiteral("v  0 5. 6 1"));
    QVERIFY(ui.usbOption->isChecked());
    QVERIFY(!ui.rs232Option->isChecked());
    QVERIFY(!ui.DeviceFound->isEnabled());
    QCOMPARE(ui.CPort->text(), QString());
    QCOMPARE(ui.LastErr->text(), QStringLiteral("Ok 0"));
    QCOMPARE(ui.DevCnt->text(), QStringLiteral("1"));
    QCOMPARE(ui.LuidList->count(), 1);
    QCOMPARE(ui.LuidList->itemText(0), QStringLiteral("7"));
    QCOMPARE(ui.LuidList->itemData(0).toInt(), 7);

    const QList<std::pair<TextControl*, QString>> texts{
        {ui.iFACIDDelim, "45"},
        {ui.iELDelim, "40"},
        {ui.iIDDispLen, "6"},
        {ui.iFACDispLen, "3"},
        {ui.iLeadChrCnt, "2"},
        {ui.iLeadChr0, "4"},
        {ui.iLeadChr1, "132"},
        {ui.iLeadChr2, "0"},
        {ui.iTrailChrCnt, "1"},
        {ui.iTrailChr0, "30"},
        {ui.iTrailChr1, "39"},
        {ui.iTrailChr2, "158"},
        {ui.iLeadParityBitCnt, "1"},
        {ui.iTrailParityBitCnt, "1"},
        {ui.iIDBitCnt, "16"},
        {ui.iTotalBitCnt, "26"},
        {ui.iBitStrmTO, "50"},
        {ui.iIDHoldTO, "900"},
        {ui.iIDLockOutTm, "2000"},
        {ui.iUSBKeyPrsTm, "4"},
        {ui.iUSBKeyRlsTm, "5"},
        {ui.iTPCfgFlg3, "7"},
        // A USB reader has no card-removed characters: the fields keep their text.
        {ui.iCrdGnChr0, "Text8"},
        {ui.iCrdGnChr1, "Text8"}};
    for (const auto& [field, text] : texts)
        QVERIFY2(field->text() == text, qPrintable(field->objectName() + ": " + field->text()));

    const QList<std::pair<CheckControl*, int>> boxes{{ui.bAppCtrlsLED, 1},
                                                     {ui.iRedLEDState, 1},
                                                     {ui.iGrnLEDState, 0},
                                                     {ui.bDspHex, 1},
                                                     // 2 is not 1: the box stays clear.
                                                     {ui.bWiegInvData, 0},
                                                     {ui.IgnoreHW, 1},
                                                     {ui.bRevWiegBits, 1},
                                                     {ui.bBeepID, 1},
                                                     {ui.bRevBytes, 0},
                                                     {ui.bFixLenDsp, 1},
                                                     {ui.bFrcBitCntEx, 0},
                                                     {ui.bStripFac, 1},
                                                     {ui.bSndFac, 1},
                                                     {ui.bUseDelFac2Id, 0},
                                                     {ui.bNoUseELChar, 0},
                                                     {ui.bSndOnRx, 1},
                                                     {ui.bHaltKBSnd, 0},
                                                     {ui.bUseNumKP, 1},
                                                     {ui.bSndSFON, 1},
                                                     {ui.bSndSFFC, 1},
                                                     {ui.bSndSFID, 0},
                                                     {ui.bPrxProEm, 0},
                                                     {ui.bUse64Bit, 1}};
    for (const auto& [box, state] : boxes)
        QVERIFY2(box->state() == state, qPrintable(box->objectName()));

    QCOMPARE(ui.Combo1->count(), 133);
    QCOMPARE(ui.Combo1->currentText(), QStringLiteral("- MINUS"));
    QCOMPARE(ui.Combo2->currentText(), QStringLiteral("ENTER"));
    QCOMPARE(ui.Combo3->currentText(), QStringLiteral("a"));
    QCOMPARE(ui.Combo4->currentText(), QStringLiteral("A"));
    // Two leading keystrokes and one trailing one, as the reader holds them: the third
    // leading list is open with "NONE"; the trailing codes beyond the count select nothing,
    // and with two leading keystrokes there is no room for a second trailing one.
    QCOMPARE(ui.Combo7->currentText(), QStringLiteral("NONE"));
    QVERIFY(ui.Combo7->isEnabled());
    QCOMPARE(ui.Combo8->currentText(), QStringLiteral("1"));
    QCOMPARE(ui.Combo9->currentIndex(), -1);
    QVERIFY(!ui.Combo9->isEnabled());
    QCOMPARE(ui.Combo10->currentIndex(), -1);
    QCOMPARE(ui.iLeadChrCnt->text(), QStringLiteral("2"));
    QCOMPARE(ui.iTrailChrCnt->text(), QStringLiteral("1"));
    QCOMPARE(ui.Combo5->count(), 0);
    QCOMPARE(t.form->state.lastCodeIndex, 132);
    QCOMPARE(t.form->state.beforeFirstRead, false);
    QCOMPARE(ui.ConfigChanged->state(), 0);
    QVERIFY(t.messages.shown().isEmpty());
}

void TestReading::rs232ReaderShowsPortAndCardRemovedCharacters() {
    ModelFixture t;
    t.start(rs232Reader(3, {1, 65, 0, 0, 13, 10, 0, 0}));
    connectRs232(t, "3", "0");
    FormModel& ui = *t.model;
    QVERIFY(ui.CheckCnct232->isChecked());
    QVERIFY(ui.rs232Option->isChecked());
    QVERIFY(!ui.usbOption->isChecked());
    QCOMPARE(ui.CPort->text(), QStringLiteral("3"));
    QCOMPARE(ui.Combo5->count(), 128);
    QCOMPARE(ui.Combo1->currentText(), QStringLiteral(", COMMA"));
    QCOMPARE(ui.Combo2->currentText(), QStringLiteral("CR Carriage Return"));
    QCOMPARE(ui.Combo3->currentText(), QStringLiteral("A"));
    QCOMPARE(ui.iCrdGnChr0->text(), QStringLiteral("13"));
    QCOMPARE(ui.iCrdGnChr1->text(), QStringLiteral("10"));
    QCOMPARE(ui.Combo5->currentText(), QStringLiteral("CR Carriage Return"));
    QCOMPARE(ui.Combo6->currentText(), QStringLiteral("LF Line Feed"));
    QCOMPARE(t.form->state.lastCodeIndex, 127);
    QVERIFY(t.sim.calls().contains(QStringLiteral("ComConnectPort 3 -> 1")));
}

void TestReading::rs232ReaderWithoutCardRemovedCharacters() {
    ModelFixture t;
    t.start(rs232Reader(2, {0, 0, 0, 0, 0, 0, 0, 0}));
    connectRs232(t, "1", "4");
    FormModel& ui = *t.model;
    QVERIFY(ui.Combo5->isEnabled());
    QVERIFY(ui.Combo6->isEnabled());
    QCOMPARE(ui.Combo5->currentText(), QStringLiteral("NONE"));
    QCOMPARE(ui.Combo6->currentText(), QStringLiteral("NONE"));
    QVERIFY(ui.bPrxProEm->isEnabled());
    QVERIFY(ui.bUse64Bit->isEnabled());
    QCOMPARE(ui.CPort->text(), QStringLiteral("2"));
}

// After an RS-232 reader, a USB reader's 40 is "ENTER", not the ASCII "(".
void TestReading::usbListsReplaceAsciiLists() {
    ModelFixture t;
    t.start(rs232Reader(3, {0, 0, 0, 0, 0, 0, 0, 0}) +
            R::usbReader(0, 0x0561, R::record("IDDispParms", {40, 40, 0, 0, 0, 0, 0, 0})));
    connectRs232(t, "3", "0");
    QCOMPARE(t.model->Combo1->count(), 128);
    t.connectUsb();
    QVERIFY(!t.model->CheckCnct232->isChecked());
    QCOMPARE(t.model->Combo1->count(), 133);
    QCOMPARE(t.model->Combo1->currentText(), QStringLiteral("ENTER"));
    // The card-removed lists keep the RS-232 vocabulary.
    QCOMPARE(t.model->Combo5->count(), 128);
}

void TestReading::readingTwiceKeepsOneCopy() {
    ModelFixture t;
    t.start(richUsbReader());
    t.connectUsb();
    t.model->Command3->click();
    for (ListControl* list : {t.model->Combo1, t.model->Combo4, t.model->Combo10})
        QCOMPARE(list->count(), 133);
    QCOMPARE(t.model->LuidList->count(), 1);
}

void TestReading::specialFormatFollowsItsFlag_data() {
    QTest::addColumn<int>("sfOn");
    QTest::addColumn<int>("sfFc");
    QTest::addColumn<int>("expectedOn");
    QTest::addColumn<int>("expectedFc");
    QTest::newRow("on, fac hex") << 1 << 1 << 1 << 1;
    QTest::newRow("off hides fac hex") << 0 << 1 << 0 << 0;
    QTest::newRow("on, fac hex off") << 1 << 0 << 1 << 0;
}

void TestReading::specialFormatFollowsItsFlag() {
    QFETCH(int, sfOn);
    QFETCH(int, sfFc);
    QFETCH(int, expectedOn);
    QFETCH(int, expectedFc);
    ModelFixture t;
    t.start(R::usbReader(0, 0x0561,
                         R::record("Flags3", {0, static_cast<int16_t>(sfOn),
                                              static_cast<int16_t>(sfFc), 1, 0, 0, 0, 0})));
    t.connectUsb();
    QCOMPARE(t.model->bSndSFON->state(), expectedOn);
    QCOMPARE(t.model->bSndSFFC->state(), expectedFc);
    QCOMPARE(t.model->bSndSFID->state(), 0);
}

// The copy stops at the first value a check box cannot take; the fields after it keep
// their contents, and the technician is told where the reading stopped.
void TestReading::valueTheFormCannotTakeStopsTheCopy() {
    ModelFixture t;
    t.start(R::usbReader(0, 0x0561,
                         R::record("IDBitCnts", {2, 3, 12, 34, 0, 0, 0, 0}) +
                             R::record("Flags", {0, 0, 5, 1, 0, 0, 0, 1}) +
                             R::record("TimeParms", {50, 900, 2000, 4, 4, 0, 0, 0})));
    t.connectUsb();
    FormModel& ui = *t.model;
    QCOMPARE(ui.iTotalBitCnt->text(), QStringLiteral("34")); // before the stop
    QCOMPARE(ui.bStripFac->state(), 0);
    QCOMPARE(ui.bSndFac->state(), 0); // after the stop
    QCOMPARE(ui.bHaltKBSnd->state(), 0);
    QCOMPARE(ui.iIDHoldTO->text(), QString());
    QCOMPARE(ui.LastErr->text(), QStringLiteral("Read stopped at bStripFac 5"));
    QCOMPARE(t.messages.texts().size(), 1);
    // The field named as everywhere: its caption, then its internal name.
    QVERIFY(t.messages.texts().first().contains(QStringLiteral("5 for Send ID Code (bStripFac)")));
}

void TestReading::failingGetFunctionIsReported() {
    ModelFixture t;
    t.start(richUsbReader(), QStringLiteral("GetFlags2:1048590:1:1;GetIDDispParms3:1048591:1:1"));
    t.connectUsb();
    const QStringList texts = t.messages.texts();
    QVERIFY(texts.contains(QStringLiteral(
        "An error >GetIDDispParms3 1048591 < was encountered.  Do you want to continue ?")));
    QVERIFY(texts.contains(QStringLiteral(
        "An error >GetFlags2 1048590 < was encountered.  Do you want to continue ?")));
    // The copy went on with the record as it came back: zeros.
    QCOMPARE(t.model->iTrailChrCnt->text(), QStringLiteral("0"));
    QCOMPARE(t.model->bBeepID->state(), 0);
    QCOMPARE(t.model->iIDHoldTO->text(), QStringLiteral("900"));
}

void TestReading::severalReadersAreListed() {
    ModelFixture t;
    t.start(R::usbReader(2, 0x0312) + R::usbReader(5, 0x0561) + R::usbReader(9, 0x0561));
    t.connectUsb();
    FormModel& ui = *t.model;
    QCOMPARE(ui.DevCnt->text(), QStringLiteral("3"));
    QCOMPARE(ui.LuidList->count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(ui.LuidList->itemData(i).toInt(), QList<int>({2, 5, 9}).at(i));
    // The enumeration leaves the last reader active, and the list shows it.
    QCOMPARE(t.lib->GetActDev(), 2);
    QCOMPARE(ui.LuidList->currentIndex(), 2);
    QCOMPARE(t.form->state.readerAddresses[0], 2);
    QCOMPARE(t.form->state.readerAddresses[2], 9);
}

void TestReading::activeReaderStaysActiveAfterRead() {
    ModelFixture t;
    t.start(R::usbReader(2, 0x0561, R::record("TimeParms", {0, 1000, 0, 0, 0, 0, 0, 0})) +
            R::usbReader(5, 0x0561, R::record("TimeParms", {0, 1500, 0, 0, 0, 0, 0, 0})) +
            R::usbReader(9, 0x0561, R::record("TimeParms", {0, 1900, 0, 0, 0, 0, 0, 0})));
    t.connectUsb();
    QCOMPARE(t.model->iIDHoldTO->text(), QStringLiteral("1900"));
    t.model->LuidList->setCurrentIndex(1);
    t.model->ChangeReader->click();
    QCOMPARE(t.model->iIDHoldTO->text(), QStringLiteral("1500"));
    t.sim.clearCalls();
    t.model->Command3->click();
    QCOMPARE(t.lib->GetActDev(), 1);
    QCOMPARE(t.model->LuidList->currentIndex(), 1);
    QCOMPARE(t.model->iIDHoldTO->text(), QStringLiteral("1500"));
    // The records come from the enumeration's ReadCfg of each reader: no other ReadCfg.
    QCOMPARE(t.sim.callNames().count(QStringLiteral("ReadCfg")), 3);
}

void TestReading::atMostSixteenReadersAreTracked() {
    QString scenario;
    for (int address = 0; address < 18; ++address)
        scenario += R::usbReader(address, 0x0561);
    ModelFixture t;
    t.start(scenario);
    t.connectUsb();
    QCOMPARE(t.model->DevCnt->text(), QStringLiteral("18"));
    QCOMPARE(t.model->LuidList->count(), 16);
    QCOMPARE(t.model->LuidList->itemText(15), QStringLiteral("15"));
    QCOMPARE(t.form->state.readerAddresses[15], 15);
}

void TestReading::notConnectedReadsNothing() {
    ModelFixture t;
    t.start(richUsbReader());
    t.sim.clearCalls();
    t.model->Command3->click();
    QCOMPARE(t.messages.texts(), QStringList{"Not connected!"});
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("ReadCfg")));
    QCOMPARE(t.model->iIDHoldTO->text(), QString());
}

void TestReading::quietModeEnablesGetId() {
    ModelFixture t;
    t.start(R::usbReader(0, 0x0561, R::record("Flags", {0, 0, 1, 1, 1, 0, 0, 1})));
    t.connectUsb();
    FormModel& ui = *t.model;
    QVERIFY(ui.Command1->isEnabled());
    QVERIFY(ui.Text2->isEnabled());
    QVERIFY(!ui.bStripFac->isEnabled());
    QVERIFY(!ui.iIDBitCnt->isEnabled());
    QVERIFY(!ui.Combo2->isEnabled());
    QVERIFY(ui.bNoUseELChar->isEnabled());
    QVERIFY(ui.iIDDispLen->isEnabled());
}

QTEST_GUILESS_MAIN(TestReading)
#include "tst_reading.moc"
