// A technician's work on the real main window, done only through input events: clicks on
// boxes, buttons, tabs and toolbar buttons, typing into the field that has the focus, list
// items chosen in the pop-up or by typing, menus by their access keys. Every check is on what
// lasts: the reader simulator's permanent memory and call log, saved files, what the fields
// show.

#include "formfixture.h"
#include "persondriver.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QSettings>
#include <QtTest>

namespace {

using R = SimulatorFixture;

// The fixture's window, shown and active, with a driver.
struct Session {
    FormFixture t;
    std::unique_ptr<PersonDriver> person;

    void start(const QString& scenario = QString()) {
        t.start(scenario);
        person = std::make_unique<PersonDriver>(*t.window);
        QVERIFY(person->show());
    }
    Ui::frmMain& ui() { return t.ui(); }
    FormFixture::WindowWidgets& widgets() { return t.widgets(); }
    void connectUsb() {
        QVERIFY(person->clickBox(ui().CheckCnct));
        QVERIFY2(ui().CheckCnct->isChecked(), qPrintable(t.dialogs.texts().join(" | ")));
    }
};

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a configuration file, without their line ends.
QList<QByteArray> fileLines(const QString& path) {
    QList<QByteArray> lines = readBytes(path).split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    return lines;
}

QStringList callsStartingWith(const SimulatorFixture& sim, const QString& prefix) {
    QStringList result;
    for (const QString& call : sim.calls())
        if (call.startsWith(prefix))
            result << call;
    return result;
}

const QString kFixture = QStringLiteral(TORMELIN_SOURCE_DIR "/tests/files/fixtures/usb-reader.hwg");

} // namespace

class TestPerson : public QObject {
    Q_OBJECT
private slots:
    void connectUsbByClick();
    void connectRs232ByClick_data();
    void connectRs232ByClick();
    void editEveryTabAndWrite();
    void tickedBoxIsSavedAsOne();
    void greyedBoxFromAFileIsSavedBackAsTwo();
    void tabShownFirstAfterOpeningShowsTheFile();
    void overLongValuesStayWholeThroughReadAndWrite();
    void typedReaderAddressAddsNothing();
    void typedCardRemovedTextAddsNothing();
    void typedCardRemovedCharacterIsStored_data();
    void typedCardRemovedCharacterIsStored();
    void keystrokeListShowsAboutTwentyItems();
    void tabReachesOnlyWhatCanBeSeen_data();
    void tabReachesOnlyWhatCanBeSeen();
    void okOffersToWriteAndLeaves();
    void exitAnsweredNoStays();
    void cancelLeavesWithoutWriting();
    void titleBarCloseOnlyUnloads();
};

void TestPerson::connectUsbByClick() {
    Session s;
    s.start();
    s.t.sim.clearCalls();
    s.connectUsb();
    const QStringList names = s.t.sim.callNames();
    const qsizetype connect = names.indexOf(QStringLiteral("USBConnect"));
    QVERIFY(connect >= 0);
    QCOMPARE(names.value(connect + 1), QStringLiteral("ReadCfg"));
    // The whole read follows, down to the last record.
    QVERIFY(names.indexOf(QStringLiteral("GetTimeParms"), connect) > connect);
    QVERIFY(s.ui().Option2->isChecked());
    QCOMPARE(s.widgets().Text1->text(), QStringLiteral("v  0 5. 6 1"));
    QCOMPARE(s.widgets().iIDHoldTO->text(), QStringLiteral("900"));
    QCOMPARE(s.widgets().iTotalBitCnt->text(), QStringLiteral("26"));
    QCOMPARE(s.widgets().Combo2->currentText(), QStringLiteral("ENTER"));
    QCOMPARE(s.ui().ConfigChanged->state(), 0);

    // Read and Write work on the connection a click made.
    s.t.sim.clearCalls();
    QVERIFY(s.person->clickButton(s.ui().Command3));
    QVERIFY(s.t.sim.callNames().contains(QStringLiteral("GetFlags")));
    QVERIFY(s.person->clickButton(s.ui().Command2));
    QCOMPARE(s.t.dialogs.texts(), QStringList());

    // A second click on the box disconnects.
    s.t.sim.clearCalls();
    QVERIFY(s.person->clickBox(s.ui().CheckCnct));
    QVERIFY(!s.ui().CheckCnct->isChecked());
    QVERIFY(s.t.sim.callNames().contains(QStringLiteral("USBDisconnect")));
    QVERIFY(!s.t.sim.callNames().contains(QStringLiteral("USBConnect")));
    QCOMPARE(s.widgets().Text1->text(), QString());
}

void TestPerson::connectRs232ByClick_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("connectCall");
    QTest::newRow("one port") << "3"
                              << "0"
                              << "ComConnectPort 3 -> 1";
    QTest::newRow("search 1 to 4") << "1"
                                   << "4"
                                   << "SetComSrchRange 1 4 -> 1";
}

void TestPerson::connectRs232ByClick() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, connectCall);
    Session s;
    s.start(R::rs232Reader(3, 0, 0x0561));
    QVERIFY(s.person->replaceText(s.ui().ComMin, from));
    QVERIFY(s.person->replaceText(s.ui().ComMax, to));
    QVERIFY(s.person->clickBox(s.ui().CheckCnct232));
    QVERIFY2(s.ui().CheckCnct232->isChecked(), qPrintable(s.t.dialogs.texts().join(" | ")));
    QVERIFY2(s.t.sim.calls().contains(connectCall), qPrintable(s.t.sim.calls().join(" | ")));
    QVERIFY(s.ui().Option1->isChecked());
    QCOMPARE(s.ui().CPort->text(), QStringLiteral("3"));
    QCOMPARE(s.widgets().iIDHoldTO->text(), QStringLiteral("900"));
    QCOMPARE(readBytes(s.t.dir() + QStringLiteral("/ComSpecPort.txt")),
             QStringLiteral("%1\r\n%2\r\n").arg(from, to).toLatin1());
    QCOMPARE(s.t.dialogs.texts(), QStringList());
}

// A box on each tab of the configuration, a text field and a list, then the write.
void TestPerson::editEveryTabAndWrite() {
    Session s;
    s.start();
    s.connectUsb();
    auto& ui = s.widgets();

    QVERIFY(s.person->clickBox(ui.bFixLenDsp)); // Set Keystroke Data
    QCOMPARE(ui.ConfigChanged->state(), 1);
    QVERIFY(s.person->chooseItem(ui.Combo3, QStringLiteral("a")));
    QCOMPARE(ui.iLeadChr0->text(), QStringLiteral("4"));
    QVERIFY(s.person->clickBox(ui.bBeepID));  // Advanced: untick
    QVERIFY(s.person->clickBox(ui.bSndOnRx)); // Timing
    QVERIFY(s.person->replaceText(ui.iUSBKeyPrsTm, QStringLiteral("12")));
    QCOMPARE(ui.ConfigChanged->state(), 1);
    QCOMPARE(s.ui().SSTab1->currentWidget(), s.ui().tabTiming);

    s.t.sim.clearCalls();
    QVERIFY(s.person->clickButton(ui.Command2));
    QCOMPARE(s.t.dialogs.texts(), QStringList());
    QVERIFY(s.t.sim.callNames().contains(QStringLiteral("WriteCfg")));
    QCOMPARE(ui.ConfigChanged->state(), 0);

    QCOMPARE(s.t.sim.storedRecord(0, "Flags"), (std::array<int16_t, 8>{1, 0, 0, 1, 0, 0, 1, 0}));
    QCOMPARE(s.t.sim.storedRecord(0, "Flags2"), (std::array<int16_t, 8>{1, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(s.t.sim.storedRecord(0, "IDDispParms2"),
             (std::array<int16_t, 8>{1, 4, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(s.t.sim.storedRecord(0, "TimeParms")[3], int16_t(12));
    // What the reader holds now is what the form shows: a second read changes nothing.
    QVERIFY(s.person->clickButton(ui.Command3));
    QCOMPARE(ui.ConfigChanged->state(), 0);
    QCOMPARE(ui.Combo3->currentText(), QStringLiteral("a"));
    QCOMPARE(ui.iUSBKeyPrsTm->text(), QStringLiteral("12"));
}

void TestPerson::tickedBoxIsSavedAsOne() {
    Session s;
    s.start();
    QVERIFY(s.person->clickBox(s.widgets().bDspHex));
    QVERIFY(s.person->menu(Qt::Key_F, Qt::Key_S)); // File > Save
    const QList<QByteArray> lines = fileLines(s.t.dir() + QStringLiteral("/Default.hwg"));
    QVERIFY(lines.size() >= 47);
    QCOMPARE(lines.at(26), QByteArray("1")); // bDspHex

    // A second click clears it again.
    QVERIFY(s.person->clickBox(s.widgets().bDspHex));
    QVERIFY(s.person->clickToolbarButton(s.ui().tbToolBar, s.ui().tbToolBarSave));
    QCOMPARE(fileLines(s.t.dir() + QStringLiteral("/Default.hwg")).at(26), QByteArray("0"));
}

void TestPerson::greyedBoxFromAFileIsSavedBackAsTwo() {
    Session s;
    s.start();
    s.t.dialogs.chooseFile(kFixture);
    QVERIFY(s.person->clickToolbarButton(s.ui().tbToolBar, s.ui().tbToolBarOpen));
    QCOMPARE(s.widgets().IgnoreHW->checkState(), Qt::PartiallyChecked);
    QCOMPARE(s.widgets().bBeepID->checkState(), Qt::Checked);

    // Save As with a name without suffix: the file gets ".hwg" and holds the file's bytes.
    s.t.dialogs.chooseFile(s.t.dir() + QStringLiteral("/copy"));
    QVERIFY(s.person->menu(Qt::Key_F, Qt::Key_A)); // File > Save As...
    QVERIFY(!QFile::exists(s.t.dir() + QStringLiteral("/copy")));
    QCOMPARE(readBytes(s.t.dir() + QStringLiteral("/copy.hwg")), readBytes(kFixture));

    // A click on the greyed box ticks it.
    QVERIFY(s.person->clickBox(s.widgets().IgnoreHW));
    s.t.dialogs.chooseFile(s.t.dir() + QStringLiteral("/ticked.hwg"));
    QVERIFY(s.person->menu(Qt::Key_F, Qt::Key_A));
    QCOMPARE(fileLines(s.t.dir() + QStringLiteral("/ticked.hwg")).at(31), QByteArray("1"));
    QCOMPARE(s.t.dialogs.unexpected(), QStringList());
}

// A tab page is made when a person first brings its tab to the front: it shows what a file
// opened before then holds, and takes the person's input from then on.
void TestPerson::tabShownFirstAfterOpeningShowsTheFile() {
    Session s;
    s.start();
    const QString name = QStringLiteral("IgnoreHW");
    QVERIFY(!s.t.window->findChild<QCheckBox*>(name));
    s.t.dialogs.chooseFile(kFixture);
    QVERIFY(s.person->clickToolbarButton(s.ui().tbToolBar, s.ui().tbToolBarOpen));
    QTabWidget* tabs = s.ui().SSTab1;
    QVERIFY(s.person->clickTab(tabs, tabs->indexOf(s.ui().tabAdvanced)));
    auto* greyed = s.t.window->findChild<QCheckBox*>(name);
    QVERIFY(greyed);
    QVERIFY(PersonDriver::usable(greyed));
    QCOMPARE(greyed->checkState(), Qt::PartiallyChecked);

    QVERIFY(s.person->clickBox(greyed));
    s.t.dialogs.chooseFile(s.t.dir() + QStringLiteral("/ticked.hwg"));
    QVERIFY(s.person->menu(Qt::Key_F, Qt::Key_A)); // File > Save As...
    QCOMPARE(fileLines(s.t.dir() + QStringLiteral("/ticked.hwg")).at(31), QByteArray("1"));
    QCOMPARE(s.t.dialogs.unexpected(), QStringList());
}

// Two-character fields show a reader's longer values whole, and a write keeps them.
void TestPerson::overLongValuesStayWholeThroughReadAndWrite() {
    Session s;
    s.start(R::usbReader(0, 0x0561,
                         R::record("IDBitCnts", {1, -10, 100, 128, 0, 0, 0, 0}) +
                             R::record("IDDispParms", {0, 40, 123, -5, 0, 0, 0, 0})));
    s.connectUsb();
    auto& ui = s.widgets();
    QCOMPARE(ui.iLeadParityBitCnt->text(), QStringLiteral("1"));
    QCOMPARE(ui.iTrailParityBitCnt->text(), QStringLiteral("-10"));
    QCOMPARE(ui.iIDBitCnt->text(), QStringLiteral("100"));
    QCOMPARE(ui.iTotalBitCnt->text(), QStringLiteral("128"));
    QCOMPARE(ui.iIDDispLen->text(), QStringLiteral("123"));
    QCOMPARE(ui.iFACDispLen->text(), QStringLiteral("-5"));
    QCOMPARE(ui.ConfigChanged->state(), 0);

    // Another change, written: the long values go back unchanged.
    QVERIFY(s.person->clickBox(ui.bDspHex));
    QCOMPARE(ui.ConfigChanged->state(), 1);
    QVERIFY(s.person->clickButton(ui.Command2));
    QCOMPARE(ui.ConfigChanged->state(), 0);
    QCOMPARE(s.t.sim.storedRecord(0, "IDBitCnts"),
             (std::array<int16_t, 8>{1, -10, 100, 128, 0, 0, 0, 0}));
    QCOMPARE(s.t.sim.storedRecord(0, "IDDispParms"),
             (std::array<int16_t, 8>{0, 40, 123, -5, 0, 0, 0, 0}));
    QCOMPARE(s.t.sim.storedRecord(0, "Flags2")[1], int16_t(1));

    // A person shortens a longer value but types no more than two characters (the field
    // keeps the focus: leaving it would run its own checks).
    QLineEdit* field = ui.iTrailParityBitCnt;
    QVERIFY(s.person->clickField(field)); // a click in
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral("7"));
    QCOMPARE(field->text(), QStringLiteral("-10"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("-1"));
    QVERIFY(s.person->typeText(field, QStringLiteral("345")));
    QCOMPARE(field->text(), QStringLiteral("34"));
}

void TestPerson::typedReaderAddressAddsNothing() {
    Session s;
    s.start(R::usbReader(2) + R::usbReader(7));
    s.connectUsb();
    QComboBox* list = s.widgets().LuidList;
    QCOMPARE(list->count(), 2);
    const int selected = list->currentIndex();
    QVERIFY(selected >= 0);

    // An address that is not in the list adds nothing and changes no selection.
    QVERIFY(s.person->typeIntoList(list, QStringLiteral("9")));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentIndex(), selected);
    QCOMPARE(list->currentText(), list->itemText(selected));
    s.t.sim.clearCalls();
    QVERIFY(s.person->clickButton(s.widgets().ChangeReader));
    QCOMPARE(callsStartingWith(s.t.sim, QStringLiteral("SetActDev")).value(0),
             QStringLiteral("SetActDev %1 -> 1").arg(selected));

    // A typed address that is in the list selects it.
    const int other = 1 - selected;
    QVERIFY(s.person->typeIntoList(list, list->itemText(other)));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentIndex(), other);
    s.t.sim.clearCalls();
    QVERIFY(s.person->clickButton(s.widgets().ChangeReader));
    QCOMPARE(callsStartingWith(s.t.sim, QStringLiteral("SetActDev")).value(0),
             QStringLiteral("SetActDev %1 -> 1").arg(other));
    QCOMPARE(s.t.lib->GetActDev(), other);
    QCOMPARE(s.t.dialogs.texts(), QStringList());
}

void TestPerson::typedCardRemovedTextAddsNothing() {
    Session s;
    s.start(R::rs232Reader(3, 0, 0x0561));
    QVERIFY(s.person->replaceText(s.ui().ComMin, QStringLiteral("3")));
    QVERIFY(s.person->replaceText(s.ui().ComMax, QStringLiteral("0")));
    QVERIFY(s.person->clickBox(s.ui().CheckCnct232));
    const int items = s.widgets().Combo5->count();
    QVERIFY(items > 100);

    QVERIFY(s.person->typeIntoList(s.widgets().Combo5, QStringLiteral("xyz")));
    QCOMPARE(s.widgets().Combo5->count(), items);
    QCOMPARE(s.ui().iCrdGnChr0->text(), QStringLiteral("0"));
    QCOMPARE(s.widgets().Combo5->currentText(), QStringLiteral("NONE"));

    QVERIFY(s.person->chooseItem(s.widgets().Combo6, QStringLiteral("A")));
    QCOMPARE(s.widgets().Combo6->count(), items);
    QVERIFY(s.person->clickButton(s.ui().Command2));
    QCOMPARE(s.t.sim.storedRecord(0, "IDDispParms2")[5], int16_t(65));
}

void TestPerson::typedCardRemovedCharacterIsStored_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored"); // in IDDispParms2 after the write
    QTest::addColumn<QString>("shown");
    // The reader sends CR and LF when a card is taken away; the typed text is compared with
    // the items' texts exactly, as typed.
    const auto row = [](const char* name, const char* list, const char* typed, int stored,
                        const char* shown) {
        QTest::newRow(name) << QString(list) << QString(typed) << stored << QString(shown);
    };
    row("a", "Combo5", "a", 97, "a");
    row("A", "Combo5", "A", 65, "A");
    row("an item's text", "Combo5", "ACK Acknowledgment", 6, "ACK Acknowledgment");
    row("comma", "Combo5", ", COMMA", 44, ", COMMA");
    row("the start of an item's text", "Combo5", "ac", 13, "CR Carriage Return");
    row("an item's text in other case", "Combo5", "ack acknowledgment", 13, "CR Carriage Return");
    row("second list, a", "Combo6", "a", 97, "a");
    row("second list, Z", "Combo6", "Z", 90, "Z");
    row("second list, an item's text", "Combo6", "CR Carriage Return", 13, "CR Carriage Return");
    row("second list, no item", "Combo6", "cr", 10, "LF Line Feed");
}

void TestPerson::typedCardRemovedCharacterIsStored() {
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    Session s;
    s.start(R::rs232Reader(3, 0, 0x0561, R::record("IDDispParms2", {0, 0, 0, 0, 13, 10, 0, 0})));
    QVERIFY(s.person->replaceText(s.ui().ComMin, QStringLiteral("3")));
    QVERIFY(s.person->replaceText(s.ui().ComMax, QStringLiteral("0")));
    QVERIFY(s.person->clickBox(s.ui().CheckCnct232));
    QVERIFY(s.ui().CheckCnct232->isChecked());
    auto* combo = s.t.find<QComboBox>(list);
    QVERIFY(combo);
    const std::size_t field = list == QLatin1String("Combo5") ? 4 : 5;

    QVERIFY(s.person->typeIntoList(combo, typed));
    // Another change, so that a text that selects nothing is written too.
    QVERIFY(s.person->clickButton(s.widgets().bBeepID));
    QVERIFY(s.person->clickButton(s.ui().Command2));
    QVERIFY(s.t.sim.callNames().contains(QStringLiteral("WriteCfg")));
    QCOMPARE(s.t.sim.storedRecord(0, "IDDispParms2")[field], int16_t(stored));
    QCOMPARE(combo->currentText(), shown);
    QCOMPARE(s.t.dialogs.texts(), QStringList());
}

void TestPerson::keystrokeListShowsAboutTwentyItems() {
    Session s;
    s.start();
    s.connectUsb();
    QComboBox* list = s.widgets().Combo8;
    QVERIFY(list->count() > 100);
    QVERIFY(s.person->openList(list));
    QAbstractItemView* view = list->view();
    const int rows = view->viewport()->height() / view->sizeHintForRow(0);
    QVERIFY2(rows >= 15 && rows <= 21, qPrintable(QString::number(rows)));
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    QVERIFY(view->verticalScrollBar()->isVisible());
    // With TORMELIN_SCREENSHOT_DIR set, the open list is kept as a picture to look at.
    if (const QString dir = qEnvironmentVariable("TORMELIN_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(view->window()->grab().save(dir + QStringLiteral("/Combo8-open.png")));
    }
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!view->isVisible());
}

void TestPerson::tabReachesOnlyWhatCanBeSeen_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("connected");
    QTest::newRow("Connect, at start") << 0 << false;
    QTest::newRow("Set Keystroke Data") << 1 << true;
    QTest::newRow("Advanced") << 2 << true;
    QTest::newRow("Timing") << 3 << true;
    QTest::newRow("Card Formats") << 4 << true;
    QTest::newRow("About") << 5 << true;
}

void TestPerson::tabReachesOnlyWhatCanBeSeen() {
    QFETCH(int, tab);
    QFETCH(bool, connected);
    Session s;
    s.start();
    if (connected)
        s.connectUsb();
    if (tab != s.ui().SSTab1->currentIndex())
        QVERIFY(s.person->clickTab(s.ui().SSTab1, tab));
    QWidget* first = QApplication::focusWidget();
    QVERIFY(first);
    QVERIFY2(PersonDriver::usable(first), qPrintable(first->objectName()));

    // Round and round until the focus comes back to a control it has been on.
    QList<QWidget*> reachedWidgets;
    QWidget* current = first;
    for (int step = 0; step < 200 && !reachedWidgets.contains(current); ++step) {
        reachedWidgets << current;
        QTest::keyClick(current, Qt::Key_Tab);
        current = QApplication::focusWidget();
        QVERIFY(current);
        QVERIFY2(PersonDriver::usable(current),
                 qPrintable(current->objectName() + " takes the focus out of sight"));
    }
    QVERIFY(reachedWidgets.contains(current));
    QStringList reached;
    for (const QWidget* w : reachedWidgets)
        reached << w->objectName();
    QVERIFY(reached.contains(QStringLiteral("OKButton")));
    QVERIFY(reached.contains(QStringLiteral("Command3")));
    QVERIFY(!reached.contains(QStringLiteral("iLeadChr0")));
    QVERIFY(!reached.contains(QStringLiteral("bSndSFON")));
}

void TestPerson::okOffersToWriteAndLeaves() {
    Session s;
    s.start();
    s.connectUsb();
    QVERIFY(s.person->clickBox(s.widgets().bRevWiegBits));
    QCOMPARE(s.ui().ConfigChanged->state(), 1);
    s.t.dialogs.answerNext(Messages::Yes);
    s.t.sim.clearCalls();
    QVERIFY(s.person->clickButton(s.ui().OKButton));
    QCOMPARE(s.t.dialogs.titles(), QStringList{"Velcon USB Write Parameters"});
    QVERIFY(!s.t.window->isVisible());
    QCOMPARE(s.t.sim.storedRecord(0, "Flags2")[4], int16_t(1));
    QCOMPARE(s.t.sim.callNames().last(), QStringLiteral("USBDisconnect"));
}

void TestPerson::exitAnsweredNoStays() {
    Session s;
    s.start();
    s.connectUsb();
    QVERIFY(s.person->clickBox(s.widgets().bRevWiegBits));
    s.t.dialogs.answerNext(Messages::No);
    s.t.sim.clearCalls();
    QVERIFY(s.person->menu(Qt::Key_F, Qt::Key_X)); // File > Exit
    QCOMPARE(s.t.dialogs.titles(), QStringList{"Velcon Write Parameters"});
    QVERIFY(s.t.window->isVisible());
    QCOMPARE(s.ui().ConfigChanged->state(), 1);
    QVERIFY(!s.t.sim.callNames().contains(QStringLiteral("WriteCfg")));
    QVERIFY(!s.t.sim.callNames().contains(QStringLiteral("USBDisconnect")));
    QVERIFY(!s.t.sim.hasStoredState());

    // Exit without changes leaves at once.
    QVERIFY(s.person->clickBox(s.widgets().bRevWiegBits));
    QCOMPARE(s.ui().ConfigChanged->state(), 0);
    QVERIFY(s.person->menu(Qt::Key_F, Qt::Key_X));
    QVERIFY(!s.t.window->isVisible());
    QCOMPARE(s.t.dialogs.shown().size(), 1);
}

void TestPerson::cancelLeavesWithoutWriting() {
    Session s;
    s.start();
    s.connectUsb();
    QVERIFY(s.person->clickBox(s.widgets().bRevWiegBits));
    s.t.sim.clearCalls();
    QVERIFY(s.person->clickButton(s.ui().CancelButton));
    QVERIFY(!s.t.window->isVisible());
    QCOMPARE(s.t.dialogs.shown().size(), 0);
    QCOMPARE(s.t.sim.callNames(), QStringList{"USBDisconnect"});
}

void TestPerson::titleBarCloseOnlyUnloads() {
    QSettings settings(QStringLiteral("Velcon"), QStringLiteral("Velcon Configuration Utility"));
    settings.clear();
    settings.sync();
    Session s;
    s.start();
    s.connectUsb();
    QVERIFY(s.person->clickBox(s.widgets().bRevWiegBits));
    s.t.sim.clearCalls();
    // What the window system does when a person clicks the title bar's close button.
    s.t.window->windowHandle()->close();
    QVERIFY(!s.t.window->isVisible());
    QCOMPARE(s.t.dialogs.shown().size(), 0);
    QCOMPARE(s.t.sim.callNames(), QStringList());
    settings.sync();
    QVERIFY(settings.contains(QStringLiteral("Settings/MainWidth")));
}

QTEST_MAIN(TestPerson)
#include "tst_person.moc"
