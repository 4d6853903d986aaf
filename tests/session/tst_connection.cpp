// Connecting over USB and RS-232, the version gating, and "Change Reader".
#include "connectionsupport.h"
#include "modelfixture.h"

#include <QFile>
#include <QtTest>

namespace {

using R = SimulatorFixture;

const QString kNoUsb =
    QStringLiteral("No device found, please make sure reader is attached and powered!");
const QString kNoRs232 =
    QStringLiteral("No RS-232 device found, please make sure reader is attached and powered!");

} // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void usbVersionGating_data();
    void usbVersionGating();
    void noUsbReader();
    void laterSuccessEnablesAgainWhatAFailureDisabled();
    void uncheckingDisconnects();
    void rs232SinglePort();
    void rs232RangeSearchesTwice();
    void rs232NeedsAPort();
    void rs232NegativePortTriesNothing_data();
    void rs232NegativePortTriesNothing();
    void checkingUsbDisconnectsRs232();
    void changeReaderAppliesItsVersion();
    void changeReaderToMajorZero();
};

void TestConnection::usbVersionGating_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fiveFeatures");
    QTest::addColumn<bool>("math64");
    QTest::newRow("3.1") << 0x0312 << "v  0 3. 1 2" << false << false;
    QTest::newRow("5.0") << 0x0501 << "v  0 5. 0 1" << true << false;
    QTest::newRow("5.5") << 0x0551 << "v  0 5. 5 1" << true << false;
    QTest::newRow("5.6") << 0x0561 << "v  0 5. 6 1" << true << true;
    QTest::newRow("6.0") << 0x0601 << "v  0 6. 0 1" << true << true;
    QTest::newRow("7.3") << 0x0730 << "v  0 7. 3 0" << true << true;
}

void TestConnection::usbVersionGating() {
    QFETCH(int, version);
    QFETCH(QString, text);
    QFETCH(bool, fiveFeatures);
    QFETCH(bool, math64);
    ModelFixture t;
    t.start(R::usbReader(0, version));
    // Every gated control starts disabled, as an earlier reader may have left it, so that
    // only the gating can enable it.
    for (const char* name :
         {"bSndSFFC", "Combo7", "Combo8", "bRevBytes", "bUse64Bit", "bAppCtrlsLED", "iRedLEDState",
          "iGrnLEDState", "bUseNumKP", "LuidEntry", "LuidList"})
        t.form->model.find(QLatin1String(name))->setEnabled(false);
    t.connectUsb();
    FormModel& ui = *t.model;
    QCOMPARE(ui.Text1->text(), text);
    // After the connection's Read of a reader without keystrokes: the first trailing list
    // is open from version 5 on; the lists beyond a "NONE" stay closed on every version.
    for (Control* w : std::initializer_list<Control*>{ui.bSndSFFC, ui.Combo8, ui.bRevBytes})
        QVERIFY2(w->isEnabled() == fiveFeatures, qPrintable(w->objectName()));
    for (Control* w : std::initializer_list<Control*>{ui.Combo4, ui.Combo7, ui.Combo9, ui.Combo10})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(ui.Combo3->isEnabled());
    QCOMPARE(ui.bUse64Bit->isEnabled(), math64);
    // 2.1 and later: LED and keypad controls; 2.0 and later: reader addresses.
    for (Control* w :
         std::initializer_list<Control*>{ui.bAppCtrlsLED, ui.iRedLEDState, ui.iGrnLEDState,
                                         ui.bUseNumKP, ui.LuidEntry, ui.LuidList})
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    QCOMPARE(ui.LastErr->text(), QStringLiteral("Ok 0"));
}

void TestConnection::noUsbReader() {
    ModelFixture t;
    t.start(QStringLiteral("library 1 0 0\n"));
    answerErrorBoxes(t.messages, 3);
    t.model->CheckCnct->setState(1);
    FormModel& ui = *t.model;
    QVERIFY(!ui.CheckCnct->isChecked());
    QVERIFY(!ui.rs232Option->isChecked());
    QVERIFY(!ui.usbOption->isChecked());
    QVERIFY(!ui.DeviceFound->isEnabled());
    QCOMPARE(ui.Text1->text(), QString());
    QVERIFY(t.messages.texts().contains(kNoUsb));
    QCOMPARE(t.messages.texts().count(kNoUsb), 1);
    // The digits count as 0: LED, keypad and address controls go dead.
    for (Control* w :
         std::initializer_list<Control*>{ui.bAppCtrlsLED, ui.iRedLEDState, ui.iGrnLEDState,
                                         ui.bUseNumKP, ui.LuidEntry, ui.LuidList})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(ui.bWiegInvData->isEnabled());
    QVERIFY(ui.IgnoreHW->isEnabled());
    QVERIFY(ui.LastErr->text().startsWith(QStringLiteral("ReadCfg ")));
    QVERIFY(t.messages.unexpected().isEmpty());
}

// Connecting once before the reader is plugged in must not leave controls dead.
void TestConnection::laterSuccessEnablesAgainWhatAFailureDisabled() {
    ModelFixture t;
    t.start(R::usbReader(0, 0x0561), QStringLiteral("USBConnect:1048579:1:1"));
    answerErrorBoxes(t.messages, 3);
    t.model->CheckCnct->setState(1);
    QVERIFY(!t.model->LuidEntry->isEnabled());
    t.messages.clear();
    t.connectUsb();
    FormModel& ui = *t.model;
    for (Control* w :
         std::initializer_list<Control*>{ui.bAppCtrlsLED, ui.iRedLEDState, ui.iGrnLEDState,
                                         ui.bUseNumKP, ui.LuidEntry, ui.LuidList})
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(ui.usbOption->isChecked());
}

void TestConnection::uncheckingDisconnects() {
    ModelFixture t;
    t.start(R::usbReader());
    t.connectUsb();
    t.sim.clearCalls();
    t.model->CheckCnct->setState(0);
    QCOMPARE(t.sim.callNames(), (QStringList{"GetLastLibErr", "USBDisconnect"}));
    QCOMPARE(t.model->Text1->text(), QString());
}

void TestConnection::rs232SinglePort() {
    ModelFixture t;
    t.start(R::rs232Reader(3, 0, 0x0312));
    t.model->ComMin->setText("3");
    t.model->ComMax->setText("0");
    t.model->CheckCnct232->setState(1);
    QVERIFY(t.model->CheckCnct232->isChecked());
    QCOMPARE(t.model->Text1->text(), QStringLiteral("v  0 3. 1 2"));
    QVERIFY(t.sim.callNames().contains(QStringLiteral("ComConnectPort")));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("ComConnect")));
    QCOMPARE(searchRangeFile(t.sim.dir()), QByteArray("3\r\n0\r\n"));
}

// A reader that misses the first search is found by the second.
void TestConnection::rs232RangeSearchesTwice() {
    ModelFixture t;
    t.start(R::rs232Reader(4, 0, 0x0561), QStringLiteral("ComConnect:1048579:1:1"));
    t.model->ComMin->setText("1");
    t.model->ComMax->setText("4");
    t.model->CheckCnct232->setState(1);
    QVERIFY(t.model->CheckCnct232->isChecked());
    const QStringList calls = t.sim.calls();
    QVERIFY(calls.contains(QStringLiteral("SetComSrchRange 1 4 -> 1")));
    QCOMPARE(t.sim.callNames().count(QStringLiteral("ComConnect")), 2);
    QCOMPARE(t.model->CPort->text(), QStringLiteral("4"));
    QCOMPARE(searchRangeFile(t.sim.dir()), QByteArray("1\r\n4\r\n"));
}

void TestConnection::rs232NeedsAPort() {
    ModelFixture t;
    t.start(R::rs232Reader(3));
    t.model->ComMin->setText("0");
    t.model->CheckCnct232->setState(1);
    QVERIFY(!t.model->CheckCnct232->isChecked());
    QCOMPARE(t.messages.texts(), QStringList{"Must enter COM port!"});
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("ComConnect")));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("ComConnectPort")));
}

void TestConnection::rs232NegativePortTriesNothing_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("negative first") << "-2"
                                    << "4";
    QTest::newRow("negative last") << "1"
                                   << "-4";
}

// A negative port names no port: no connection is tried, and the search says it failed.
void TestConnection::rs232NegativePortTriesNothing() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    ModelFixture t;
    t.start(R::rs232Reader(3));
    t.model->ComMin->setText(first);
    t.model->ComMax->setText(last);
    answerErrorBoxes(t.messages, 4);
    t.model->CheckCnct232->setState(1);
    QVERIFY(!t.model->CheckCnct232->isChecked());
    QVERIFY(t.messages.texts().contains(kNoRs232));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("ComConnect")));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("ComConnectPort")));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("SetComSrchRange")));
    QVERIFY(!t.model->rs232Option->isChecked());
}

void TestConnection::checkingUsbDisconnectsRs232() {
    ModelFixture t;
    t.start(R::rs232Reader(3) + R::usbReader(4, 0x0561));
    t.model->ComMin->setText("3");
    t.model->ComMax->setText("0");
    t.model->CheckCnct232->setState(1);
    QVERIFY(t.model->CheckCnct232->isChecked());
    QFile::remove(t.sim.dir() + "/ComSpecPort.txt");
    t.model->ComMin->setText("2");
    t.sim.clearCalls();
    t.connectUsb();
    QVERIFY(!t.model->CheckCnct232->isChecked());
    const QStringList names = t.sim.callNames();
    QVERIFY(names.indexOf(QStringLiteral("ComDisconnect")) < names.indexOf("USBConnect"));
    QCOMPARE(searchRangeFile(t.sim.dir()), QByteArray("2\r\n0\r\n"));
    // The USB reader's address (4) is not the RS-232 reader's (0): it is read all the same.
    QVERIFY(t.model->usbOption->isChecked());
    QCOMPARE(t.model->CPort->text(), QString());
    QVERIFY(t.sim.callNames().contains(QStringLiteral("GetFlags")));
    QCOMPARE(t.model->LuidList->itemText(0), QStringLiteral("4"));
}

void TestConnection::changeReaderAppliesItsVersion() {
    ModelFixture t;
    t.start(R::usbReader(2, 0x0312) + R::usbReader(5, 0x0150));
    t.connectUsb();
    FormModel& ui = *t.model;
    QCOMPARE(ui.LuidList->currentIndex(), 1);
    ui.LuidList->setCurrentIndex(0);
    ui.ChangeReader->click();
    QCOMPARE(ui.Text1->text(), QStringLiteral("v  0 3. 1 2"));
    QVERIFY(ui.LuidEntry->isEnabled());
    ui.bBeepID->setState(1 - ui.bBeepID->state());
    QCOMPARE(ui.ConfigChanged->state(), 1);

    ui.LuidList->setCurrentIndex(1);
    ui.ChangeReader->click();
    QCOMPARE(ui.Text1->text(), QStringLiteral("v  0 1. 5 0"));
    QCOMPARE(t.lib->GetActDev(), 1);
    // Below 2.1: no LED control; below 2.0: no addresses.
    QVERIFY(!ui.bAppCtrlsLED->isEnabled());
    QVERIFY(!ui.iRedLEDState->isEnabled());
    QVERIFY(ui.IgnoreHW->isEnabled());
    QVERIFY(!ui.LuidEntry->isEnabled());
    QVERIFY(!ui.LuidList->isEnabled());
    QVERIFY(ui.bWiegInvData->isEnabled());
    QCOMPARE(ui.ConfigChanged->state(), 0);
    // A reader older than 2.1 among several: the library's hint comes with the error.
    QVERIFY(t.messages.texts().contains(
        QStringLiteral(" There was an error, you may have attached multiple readers - Hint: ALL "
                       "readers must be version > 2.0")));
}

void TestConnection::changeReaderToMajorZero() {
    ModelFixture t;
    t.start(R::usbReader(2, 0x0561) + R::usbReader(5, 0x0091));
    t.connectUsb();
    QVERIFY(t.model->usbOption->isChecked());
    // The Read that follows checks the USB button again and disables the frame in any case,
    // so the form is looked at while the message is shown. Nothing else enables the frame.
    t.form->model.DeviceFound->setEnabled(true);
    bool optionChecked = true;
    bool frameEnabled = true;
    t.messages.onShow = [&](const Messages::Box& box) {
        if (box.text != kNoUsb)
            return;
        optionChecked = t.model->rs232Option->isChecked() || t.model->usbOption->isChecked();
        frameEnabled = t.model->DeviceFound->isEnabled();
    };
    t.model->LuidList->setCurrentIndex(1);
    t.model->ChangeReader->click();
    QCOMPARE(t.messages.texts().count(kNoUsb), 1);
    QVERIFY(!optionChecked);
    QVERIFY(!frameEnabled);
    QVERIFY(!t.model->DeviceFound->isEnabled());
}

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
