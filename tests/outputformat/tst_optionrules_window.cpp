// The output options on the window: the controls that follow their check boxes, quiet mode on
// and off, the reader address check, and the fields corrected when a person leaves them.
// Boxes are clicked and fields typed into; what a write stores in the simulated reader is
// checked.
#include "formfixture.h"
#include "optionsreader.h"
#include "persondriver.h"

#include <QMenuBar>
#include <QtTest>

namespace {

using R = SimulatorFixture;

void connectReader(FormFixture& t) {
    QVERIFY(t.person().show());
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QVERIFY2(t.ui().CheckCnct->isChecked(), qPrintable(t.dialogs.texts().join(" | ")));
}

template <typename T> T* named(FormFixture& t, const QString& name) {
    T* widget = t.find<T>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

// Controls of the list that are not in the wanted state.
QStringList notEnabled(FormFixture& t, const QStringList& names, bool wanted) {
    QStringList wrong;
    for (const QString& name : names)
        if (named<QWidget>(t, name)->isEnabled() != wanted)
            wrong << name;
    return wrong;
}

const QStringList kKeystrokeLists{"Combo3", "Combo4", "Combo7", "Combo8", "Combo9", "Combo10"};
const QStringList kMaskFields{"Text4", "Text5", "Text6", "Label33", "Label34", "Label35"};

} // namespace

class TestOptionRulesWindow : public QObject {
    Q_OBJECT
private slots:
    void dependentControlsFollowTheirBox_data();
    void dependentControlsFollowTheirBox();
    void facHexCarriesTheIoProxFormat();
    void fixedLengthsKeepTheBitCountOfStripFacility_data();
    void fixedLengthsKeepTheBitCountOfStripFacility();
    void quietModeOnAndOff_data();
    void quietModeOnAndOff();
    void readerInQuietModeKeepsTheListsClosed();
    void readerAddressOutOfRange_data();
    void readerAddressOutOfRange();
    void leavingAFieldCorrectsIt_data();
    void leavingAFieldCorrectsIt();
    void onlyLeavingAFieldCorrectsIt();
};

void TestOptionRulesWindow::dependentControlsFollowTheirBox_data() {
    addDependentControlRows();
}

void TestOptionRulesWindow::dependentControlsFollowTheirBox() {
    QFETCH(QString, box);
    QFETCH(QStringList, controls);
    QFETCH(bool, enabledWhenTicked);
    FormFixture t;
    t.start(optionsReader());
    connectReader(t);
    auto* checkBox = named<FlagCheckBox>(t, box);
    for (int click = 0; click < 2; ++click) {
        const int before = checkBox->state();
        QVERIFY(t.person().clickButton(checkBox));
        QCOMPARE(checkBox->state(), before == 1 ? 0 : 1);
        const bool wanted = (checkBox->state() == 1) == enabledWhenTicked;
        QCOMPARE(notEnabled(t, controls, wanted), QStringList());
        QCOMPARE(t.ui().ConfigChanged->state(), click == 0 ? 1 : 0);
    }
}

// "Fac Hex" carries the hidden ioProx format flag with it, into the reader.
void TestOptionRulesWindow::facHexCarriesTheIoProxFormat() {
    FormFixture t;
    t.start(optionsReader());
    connectReader(t);
    auto& ui = t.widgets();
    QCOMPARE(ui.bSndSFFC->state(), 0);
    QVERIFY(t.person().clickButton(ui.bSndSFFC));
    QCOMPARE(ui.bSndSFON->state(), 1);
    QVERIFY(t.person().clickButton(ui.Command2));
    const auto flags3 = t.sim.storedRecord(0, "Flags3");
    QCOMPARE(flags3[1], 1);
    QCOMPARE(flags3[2], 1);
    QVERIFY(t.person().clickButton(ui.bSndSFFC));
    QCOMPARE(ui.bSndSFON->state(), 0);
    QCOMPARE(t.dialogs.texts(), QStringList());
}

void TestOptionRulesWindow::fixedLengthsKeepTheBitCountOfStripFacility_data() {
    QTest::addColumn<int>("stripFacility");
    QTest::addColumn<bool>("bitCountOpen");
    QTest::newRow("cleared") << 0 << false;
    QTest::newRow("ticked") << 1 << true;
    // Greyed is not cleared: the field keeps the state the fixed lengths gave it.
    QTest::newRow("greyed") << 2 << true;
}

void TestOptionRulesWindow::fixedLengthsKeepTheBitCountOfStripFacility() {
    QFETCH(int, stripFacility);
    QFETCH(bool, bitCountOpen);
    FormFixture t;
    t.start(optionsReader(0x0561, "0 0 0 0 0 0 0 0"));
    connectReader(t);
    auto& ui = t.widgets();
    ui.bStripFac->setState(stripFacility);
    QVERIFY(t.person().clickButton(ui.bFixLenDsp));
    QVERIFY(ui.iIDBitCnt->isEnabled());
    QVERIFY(ui.iIDDispLen->isEnabled());
    QVERIFY(t.person().clickButton(ui.bFixLenDsp));
    QCOMPARE(ui.bFixLenDsp->state(), 0);
    QCOMPARE(ui.iIDBitCnt->isEnabled(), bitCountOpen);
    QVERIFY(!ui.iIDDispLen->isEnabled());
    QVERIFY(!ui.iFACDispLen->isEnabled());
}

void TestOptionRulesWindow::quietModeOnAndOff_data() {
    QTest::addColumn<int>("version");
    // Options of version 5 (and 5.6 for 64-bit numbers) that quiet mode off must not open
    // on an older reader.
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QStringList>("closed");
    // The LED and keypad options came with 2.1: a 3.1 reader has them.
    const QStringList from21{"bUseNumKP", "bAppCtrlsLED"};
    QTest::newRow("3.1") << 0x0312 << from21
                         << QStringList{"bSndSFFC", "bUse64Bit", "bRevBytes", "Combo8"};
    QTest::newRow("5.6") << 0x0561
                         << from21 + QStringList{"bSndSFFC", "bUse64Bit", "bRevBytes", "Combo8"}
                         << QStringList{};
}

void TestOptionRulesWindow::quietModeOnAndOff() {
    QFETCH(int, version);
    QFETCH(QStringList, open);
    QFETCH(QStringList, closed);
    FormFixture t;
    // One leading and one trailing keystroke; the delimiter box cleared.
    t.start(optionsReader(version, "0 0 1 1 0 0 0 0"));
    connectReader(t);
    auto& ui = t.widgets();
    QVERIFY(!ui.Command1->isEnabled());
    QVERIFY(ui.Text4->isHidden());

    QVERIFY(t.person().clickButton(ui.bHaltKBSnd));
    QVERIFY(ui.Command1->isEnabled());
    for (const QString& name : kMaskFields)
        QVERIFY2(!named<QWidget>(t, name)->isHidden(), qPrintable(name));
    QCOMPARE(notEnabled(t, {"Text2", "Text4", "Text5", "Text6"}, true), QStringList());
    QCOMPARE(
        notEnabled(t,
                   QStringList{"bStripFac", "iIDBitCnt", "bSndFac", "bUseDelFac2Id", "Combo1",
                               "bNoUseELChar", "Combo2", "bFixLenDsp", "iIDDispLen", "iFACDispLen",
                               "bSndSFFC", "bUseNumKP", "bPrxProEm", "bUse64Bit"} +
                       kKeystrokeLists,
                   false),
        QStringList());
    QVERIFY(t.person().clickButton(ui.Command2));
    QCOMPARE(t.sim.storedRecord(0, "Flags")[7], 1);

    QVERIFY(t.person().clickButton(ui.bHaltKBSnd));
    QVERIFY(!ui.Command1->isEnabled());
    for (const QString& name : kMaskFields)
        QVERIFY2(named<QWidget>(t, name)->isHidden(), qPrintable(name));
    QCOMPARE(notEnabled(t, {"Text4", "Text5", "Text6"}, false), QStringList());
    // Fixed states: Combo1 opens although its box is cleared; the lists beyond the first
    // close although a first leading and trailing keystroke are chosen.
    QCOMPARE(ui.Combo3->currentText(), QStringLiteral("a"));
    QCOMPARE(ui.Combo8->currentText(), QStringLiteral("1"));
    QCOMPARE(notEnabled(t,
                        {"bStripFac", "iIDBitCnt", "bSndFac", "bUseDelFac2Id", "Combo1",
                         "bNoUseELChar", "Combo2", "bFixLenDsp", "iIDDispLen", "iFACDispLen",
                         "bUseNumKP", "Combo3", "bDspHex", "bBeepID"},
                        true),
             QStringList());
    QCOMPARE(notEnabled(t, {"Combo4", "Combo7", "Combo9", "Combo10"}, false), QStringList());
    // What the reader lacks stays off: by version, and ProxPro emulation on a USB reader.
    QCOMPARE(notEnabled(t, open, true), QStringList());
    QCOMPARE(notEnabled(t, closed + QStringList{"bPrxProEm"}, false), QStringList());
    QCOMPARE(t.dialogs.texts(), QStringList());
}

// A Read of a reader in quiet mode leaves the keystroke lists closed, also when the box
// was ticked already and so runs nothing.
void TestOptionRulesWindow::readerInQuietModeKeepsTheListsClosed() {
    FormFixture t;
    t.start(optionsReader(0x0561, "0 0 1 1 1 0 0 1"));
    connectReader(t);
    auto& ui = t.widgets();
    QCOMPARE(ui.bHaltKBSnd->state(), 1);
    QVERIFY(ui.Command1->isEnabled());
    QCOMPARE(notEnabled(t, kKeystrokeLists, false), QStringList());
    QVERIFY(t.person().clickButton(ui.Command3));
    QCOMPARE(ui.Combo3->currentText(), QStringLiteral("a"));
    QCOMPARE(notEnabled(t, kKeystrokeLists, false), QStringList());
    QVERIFY(ui.Command1->isEnabled());
}

void TestOptionRulesWindow::readerAddressOutOfRange_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("messages");
    QTest::newRow("128") << "128"
                         << "127" << 1;
    QTest::newRow("-1") << "-1"
                        << "127" << 1;
    QTest::newRow("127") << "127"
                         << "127" << 0;
    QTest::newRow("0") << "0"
                       << "0" << 0;
    // A digit typed first, then deleted: emptying the field runs its check.
    QTest::newRow("empty") << ""
                           << "" << 0;
}

void TestOptionRulesWindow::readerAddressOutOfRange() {
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QFETCH(int, messages);
    FormFixture t;
    t.start(optionsReader());
    connectReader(t);
    auto& ui = t.widgets();
    QVERIFY(t.person().typeText(ui.LuidEntry,
                                typed.isEmpty() ? QStringLiteral("5") : typed.chopped(1)));
    t.sim.clearCalls();
    if (typed.isEmpty())
        QTest::keyClick(ui.LuidEntry, Qt::Key_Backspace);
    else
        QTest::keyClicks(ui.LuidEntry, typed.right(1));
    QCOMPARE(ui.LuidEntry->text(), result);
    QCOMPARE(t.dialogs.texts(), QStringList(messages, QStringLiteral("Must be between 0 and 128")));
    // The correction runs the check once more, nested: two comparisons with the reader.
    if (messages > 0)
        QCOMPARE(t.sim.callNames().count(QStringLiteral("GetLUID")), 2);
}

void TestOptionRulesWindow::leavingAFieldCorrectsIt_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("index");
    // name, field, typed text, the field clicked next, corrected text, record, its index
    const auto row = [](const char* name, const char* field, const char* typed, const char* next,
                        const char* result, const char* record, int index) {
        QTest::newRow(name) << QString(field) << QString(typed) << QString(next) << QString(result)
                            << QString(record) << index;
    };
    row("hold time 899", "iIDHoldTO", "899", "iIDLockOutTm", "900", "TimeParms", 1);
    row("hold time 900", "iIDHoldTO", "900", "iIDLockOutTm", "900", "TimeParms", 1);
    row("hold time 5000", "iIDHoldTO", "5000", "iUSBKeyPrsTm", "5000", "TimeParms", 1);
    row("hold time empty", "iIDHoldTO", "", "iIDLockOutTm", "900", "TimeParms", 1);
    row("hold time abc", "iIDHoldTO", "abc", "iIDLockOutTm", "900", "TimeParms", 1);
    row("leading parity 16", "iLeadParityBitCnt", "16", "iTrailParityBitCnt", "0", "IDBitCnts", 0);
    row("leading parity 15", "iLeadParityBitCnt", "15", "iTrailParityBitCnt", "15", "IDBitCnts", 0);
    row("trailing parity 16", "iTrailParityBitCnt", "16", "iLeadParityBitCnt", "0", "IDBitCnts", 1);
    // A field whose row gives no correction keeps what was typed.
    row("lock-out time 100", "iIDLockOutTm", "100", "iIDHoldTO", "100", "TimeParms", 2);
    row("release time 16", "iUSBKeyRlsTm", "16", "iUSBKeyPrsTm", "16", "TimeParms", 4);
}

// The person types into the field and clicks into the next one; the write then stores the
// corrected value.
void TestOptionRulesWindow::leavingAFieldCorrectsIt() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, next);
    QFETCH(QString, result);
    QFETCH(QString, record);
    QFETCH(int, index);
    FormFixture t;
    t.start(optionsReader());
    connectReader(t);
    auto* edit = named<QLineEdit>(t, field);
    QVERIFY(t.person().typeText(edit, typed));
    QCOMPARE(edit->text(), typed);
    QVERIFY(t.person().clickField(named<QLineEdit>(t, next)));
    QVERIFY(named<QLineEdit>(t, next)->hasFocus());
    QCOMPARE(edit->text(), result);
    QVERIFY(t.person().clickButton(t.ui().Command2));
    QCOMPARE(t.dialogs.texts(), QStringList());
    QCOMPARE(t.sim.storedRecord(0, record)[static_cast<std::size_t>(index)], result.toInt());
}

// Return, another window and the menu leave the text as typed; every real departure
// from the field corrects it, the second one too.
void TestOptionRulesWindow::onlyLeavingAFieldCorrectsIt() {
    FormFixture t;
    t.start(optionsReader());
    connectReader(t);
    auto& ui = t.widgets();
    QVERIFY(t.person().typeText(ui.iIDHoldTO, QStringLiteral("100")));
    QTest::keyClick(ui.iIDHoldTO, Qt::Key_Return);
    QCOMPARE(ui.iIDHoldTO->text(), QStringLiteral("100"));

    QWidget other;
    QVERIFY(PersonDriver::showActive(&other));
    QCOMPARE(ui.iIDHoldTO->text(), QStringLiteral("100"));
    other.hide();
    QVERIFY(t.person().show());
    QVERIFY(ui.iIDHoldTO->hasFocus());

    QMenuBar* bar = t.window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(ui.mnuFile->menuAction()).center());
    QVERIFY(ui.mnuFile->isVisible());
    QCOMPARE(ui.iIDHoldTO->text(), QStringLiteral("100"));
    QTest::keyClick(ui.mnuFile, Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
    QCOMPARE(ui.iIDHoldTO->text(), QStringLiteral("100"));

    QVERIFY(t.person().clickField(ui.iIDLockOutTm));
    QCOMPARE(ui.iIDHoldTO->text(), QStringLiteral("900"));
    QVERIFY(t.person().typeText(ui.iIDHoldTO, QStringLiteral("200")));
    QVERIFY(t.person().clickField(ui.iUSBKeyPrsTm));
    QCOMPARE(ui.iIDHoldTO->text(), QStringLiteral("900"));
    QCOMPARE(t.dialogs.texts(), QStringList());
}

QTEST_MAIN(TestOptionRulesWindow)
#include "tst_optionrules_window.moc"
