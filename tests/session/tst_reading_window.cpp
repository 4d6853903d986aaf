// Reading a reader into the window as a person sees it: what is shown, and readers connected
// by hand after a file or another reader.
#include "e2e/hwgfile.h"
#include "formfixture.h"
#include "readingscenarios.h"

#include <QtTest>

namespace {

using namespace readingscenarios;

void showActive(FormFixture& t) {
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
}

void connectRs232ByHand(FormFixture& t, const QString& port) {
    QVERIFY(t.person().replaceText(t.ui().ComMin, port));
    QVERIFY(t.person().replaceText(t.ui().ComMax, "0"));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct232));
    QCOMPARE(t.ui().CheckCnct232->state(), 1);
}

} // namespace

class TestReadingWindow : public QObject {
    Q_OBJECT
private slots:
    void usbReaderEnablesDependentFields();
    void usbReaderAfterFileWithCardRemovedCodes();
    void usbReaderAfterRs232ReaderWithCardRemovedCodes();
    void rs232ReaderAfterUsbReaderEnablesCardRemovedLists();
};

void TestReadingWindow::usbReaderEnablesDependentFields() {
    FormFixture t;
    t.start(richUsbReader());
    auto& ui = t.widgets();
    // The Advanced tab in front of the shown window: what is visible is what a person sees.
    ui.SSTab1->setCurrentWidget(t.ui().tabAdvanced);
    t.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.window.get()));
    QVERIFY(ui.Text4->isVisible());
    t.connectUsb();
    QVERIFY(!ui.iTotalBitCnt->isEnabled()); // bFrcBitCntEx clear
    // Quiet mode off has the last word: the lengths end disabled although bFixLenDsp is ticked.
    QVERIFY(!ui.iIDDispLen->isEnabled());
    QVERIFY(!ui.iFACDispLen->isEnabled());
    QVERIFY(ui.bSndFac->isEnabled());       // bStripFac ticked
    QVERIFY(ui.bUseDelFac2Id->isEnabled()); // bSndFac ticked
    QVERIFY(!ui.Combo1->isEnabled());       // bUseDelFac2Id clear
    QVERIFY(ui.Combo2->isEnabled());        // bNoUseELChar clear
    QVERIFY(!ui.iIDLockOutTm->isEnabled()); // bSndOnRx ticked
    QVERIFY(!ui.Command1->isEnabled());     // not in quiet mode
    QVERIFY(!ui.iIDBitCnt->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{ui.Label33, ui.Text4, ui.Label34, ui.Text5,
                                                      ui.Label35, ui.Text6})
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    // "Raw Data" stays in sight.
    QVERIFY(ui.Label38->isVisible());
    QVERIFY(ui.Text2->isVisible());
    // No card-removed characters on a USB reader.
    QVERIFY(!ui.Combo5->isEnabled());
    QVERIFY(!ui.Combo6->isEnabled());
    QVERIFY(!ui.bPrxProEm->isEnabled());
}

// A USB reader has no card-removed characters: codes a file put into the fields are not
// looked up in lists the USB vocabulary never fills, and the whole record is read.
void TestReadingWindow::usbReaderAfterFileWithCardRemovedCodes() {
    FormFixture t;
    const QString file = t.dir() + "/removed.hwg";
    QVERIFY(writeHwgFile(file, hwgFile({{33, "\"13\""}, {34, "\"10\""}})));
    t.start(richUsbReader());
    showActive(t);
    t.dialogs.chooseFile(file);
    QVERIFY(t.person().menu(Qt::Key_F, Qt::Key_O));
    auto& ui = t.widgets();
    QCOMPARE(ui.iCrdGnChr1->text(), QStringLiteral("10"));
    QVERIFY(t.person().clickButton(ui.CheckCnct));
    QVERIFY2(t.dialogs.shown().isEmpty(), qPrintable(t.dialogs.texts().join(" | ")));
    QCOMPARE(ui.iCrdGnChr0->text(), QStringLiteral("13"));
    QCOMPARE(ui.iCrdGnChr1->text(), QStringLiteral("10"));
    QVERIFY(!ui.Combo5->isEnabled());
    QVERIFY(!ui.Combo6->isEnabled());
    // Every record after the card-removed lists reached the form.
    QCOMPARE(ui.iUSBKeyRlsTm->text(), QStringLiteral("5"));
    QCOMPARE(ui.bUse64Bit->state(), 1);
    QCOMPARE(ui.bBeepID->state(), 1);
    QCOMPARE(ui.LastErr->text(), QStringLiteral("Ok 0"));
}

void TestReadingWindow::usbReaderAfterRs232ReaderWithCardRemovedCodes() {
    FormFixture t;
    t.start(rs232Reader(3, {0, 0, 0, 0, 13, 10, 0, 0}) + richUsbReader());
    showActive(t);
    connectRs232ByHand(t, "3");
    auto& ui = t.widgets();
    QCOMPARE(ui.Combo6->currentText(), QStringLiteral("LF Line Feed"));
    QVERIFY(t.person().clickButton(ui.CheckCnct));
    QCOMPARE(ui.CheckCnct->state(), 1);
    QVERIFY(t.dialogs.shown().isEmpty());
    QVERIFY(ui.Option2->isChecked());
    QCOMPARE(ui.iCrdGnChr0->text(), QStringLiteral("13"));
    QVERIFY(!ui.Combo5->isEnabled());
    QVERIFY(!ui.Combo6->isEnabled());
    QVERIFY(!ui.bPrxProEm->isEnabled());
    QCOMPARE(ui.iUSBKeyRlsTm->text(), QStringLiteral("5"));
}

// A USB reader disabled the card-removed lists; the RS-232 reader read next has codes in
// them, and a person must be able to change them.
void TestReadingWindow::rs232ReaderAfterUsbReaderEnablesCardRemovedLists() {
    FormFixture t;
    t.start(rs232Reader(3, {0, 0, 0, 0, 13, 10, 0, 0}) +
            R::usbReader(0, 0x0561, R::record("IDDispParms2", {0, 0, 0, 0, 0, 0, 0, 0})));
    showActive(t);
    auto& ui = t.widgets();
    QVERIFY(t.person().clickButton(ui.CheckCnct));
    QVERIFY(!ui.Combo5->isEnabled());
    connectRs232ByHand(t, "3");
    QVERIFY(ui.Option1->isChecked());
    QVERIFY(ui.Combo5->isEnabled());
    QVERIFY(ui.Combo6->isEnabled());
    QVERIFY(ui.bPrxProEm->isEnabled());
    QCOMPARE(ui.Combo5->currentText(), QStringLiteral("CR Carriage Return"));
    QCOMPARE(ui.Combo6->currentText(), QStringLiteral("LF Line Feed"));
    QVERIFY(t.dialogs.shown().isEmpty());
}

QTEST_MAIN(TestReadingWindow)
#include "tst_reading_window.moc"
