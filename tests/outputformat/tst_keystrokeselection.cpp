// Choosing leading and trailing keystrokes: the counts, the lists that open left to right,
// the three-keystroke limit with its two messages, the firmware check, and what a Read and
// a file load show. Lists are chosen with the keyboard and written to the simulated reader.
#include "formfixture.h"
#include "modelfixture.h"
#include "persondriver.h"

#include "model/keystroketables.h"

#include <QFile>
#include <QtTest>

namespace {

using R = SimulatorFixture;
// A keystroke group as a reader stores it: the count, then the three codes.
using Group = QList<int>;

// USB codes of the items the tests choose: "a" 4, "b" 5, "c" 6, "1" 30, "2" 31, "3" 32.
QString reader(int version, const Group& leading, const Group& trailing) {
    const auto record = [](const Group& g) {
        return std::array<int16_t, 8>{static_cast<int16_t>(g[0]), static_cast<int16_t>(g[1]),
                                      static_cast<int16_t>(g[2]), static_cast<int16_t>(g[3])};
    };
    return R::usbReader(0, version,
                        R::record("IDDispParms2", record(leading)) +
                            R::record("IDDispParms3", record(trailing)) +
                            R::record("TimeParms", {0, 1000, 0, 0, 0, 0, 0, 0}));
}

QList<QComboBox*> keystrokeLists(FormFixture::WindowWidgets& ui) {
    return {ui.Combo3, ui.Combo4, ui.Combo7, ui.Combo8, ui.Combo9, ui.Combo10};
}

// What the six lists show, "-" for a list without a selection.
QString shown(FormFixture::WindowWidgets& ui) {
    QStringList texts;
    for (const QComboBox* list : keystrokeLists(ui))
        texts << (list->currentIndex() < 0 ? QStringLiteral("-") : list->currentText());
    return texts.join(u' ');
}

// Which of the six lists a person can use, as "1" and "0".
QString enabled(FormFixture::WindowWidgets& ui) {
    QString states;
    for (const QComboBox* list : keystrokeLists(ui))
        states += list->isEnabled() ? u'1' : u'0';
    return states;
}

// The number of keystrokes a group of lists shows, counted as the write counts them.
int shownCount(const QComboBox* first, const QComboBox* second, const QComboBox* third) {
    if (first->currentIndex() <= 0)
        return 0;
    return third->currentIndex() > 0 ? 3 : second->currentIndex() > 0 ? 2 : 1;
}

QStringList messages(const QStringList& kinds) {
    QStringList texts;
    for (const QString& kind : kinds)
        texts << (kind == QLatin1String("long") ? KeystrokeSelection::tooManyRemovedMessage()
                                                : KeystrokeSelection::tooManyMessage());
    return texts;
}

void connectReader(FormFixture& t) {
    QVERIFY(t.person().show());
    QVERIFY(t.person().clickButton(t.ui().CheckCnct));
    QVERIFY2(t.ui().CheckCnct->isChecked(), qPrintable(t.dialogs.texts().join(" | ")));
}

// "Combo4:b Combo9:" chooses "b" in Combo4, then "NONE" in Combo9; "CheckCnct" clicks
// the connection box.
void act(FormFixture& t, const QString& actions) {
    for (const QString& action : actions.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = action.section(u':', 0, 0);
        if (auto* list = t.find<QComboBox>(name))
            QVERIFY(t.person().chooseByKeys(list, action.section(u':', 1)));
        else
            QVERIFY(t.person().clickButton(t.find<QCheckBox>(name)));
    }
}

QList<int> stored(const FormFixture& t, const char* record) {
    const auto values = t.sim.storedRecord(0, QString::fromLatin1(record));
    return {values[0], values[1], values[2], values[3]};
}

// Lines of a configuration file, counted from 1.
constexpr int kLeadingCountLine = 23;
constexpr int kTrailingCountLine = 42;

// Saves the form through "Save As", then puts the keystroke groups into the saved lines.
QString savedFileWith(FormFixture& t, const Group& leading, const Group& trailing) {
    const QString path = t.dir() + QStringLiteral("/keys.hwg");
    t.dialogs.chooseFile(path);
    t.ui().mnuFileSaveAs->trigger();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    for (int i = 0; i < 4; ++i) {
        lines[kLeadingCountLine - 1 + i] = '"' + QByteArray::number(leading[i]) + "\"\r";
        lines[kTrailingCountLine - 1 + i] = '"' + QByteArray::number(trailing[i]) + "\"\r";
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(lines.join('\n'));
    return path;
}

} // namespace

class TestKeystrokeSelection : public QObject {
    Q_OBJECT
private slots:
    void readShowsTheReadersKeystrokes_data();
    void readShowsTheReadersKeystrokes();
    void choosingKeystrokes_data();
    void choosingKeystrokes();
    void fileWithFourKeystrokesLosesTheLastTrailingOne();
    void fileWithinThreeLoadsOverThreeTrailingKeystrokes();
    void chosenCodeGoesToItsField_data();
    void chosenCodeGoesToItsField();
    void shownTextSelectsItsLastItemAmongItemsAddedOneByOne();
};

void TestKeystrokeSelection::readShowsTheReadersKeystrokes_data() {
    QTest::addColumn<Group>("leading");
    QTest::addColumn<Group>("trailing");
    QTest::addColumn<QString>("lists");
    QTest::newRow("0+0") << Group{0, 0, 0, 0} << Group{0, 0, 0, 0}
                         << "NONE NONE NONE NONE NONE NONE";
    QTest::newRow("1+2") << Group{1, 4, 0, 0} << Group{2, 30, 31, 0} << "a - - 1 2 -";
    QTest::newRow("2+1") << Group{2, 4, 5, 0} << Group{1, 30, 0, 0} << "a b NONE 1 - -";
    QTest::newRow("3+0") << Group{3, 4, 5, 6} << Group{0, 0, 0, 0} << "a b c NONE NONE NONE";
    QTest::newRow("0+3") << Group{0, 0, 0, 0} << Group{3, 30, 31, 32} << "NONE NONE NONE 1 2 3";
    // Codes beyond the count are not keystrokes: they are neither shown nor lost.
    QTest::newRow("1+1, codes in every trailing field")
        << Group{1, 4, 0, 0} << Group{1, 30, 31, 32} << "a - - 1 - -";
    QTest::newRow("third leading without a second")
        << Group{3, 4, 0, 6} << Group{0, 0, 0, 0} << "a NONE c NONE NONE NONE";
}

// A reader holding at most three keystrokes is shown as it is, without a message, with
// counts that match the lists; writing it back sends the same keystrokes.
void TestKeystrokeSelection::readShowsTheReadersKeystrokes() {
    QFETCH(Group, leading);
    QFETCH(Group, trailing);
    QFETCH(QString, lists);
    FormFixture t;
    t.start(reader(0x0561, leading, trailing));
    connectReader(t);
    auto& ui = t.widgets();
    QCOMPARE(shown(ui), lists);
    // A second Read compares as it goes: nothing differs from the reader.
    QVERIFY(t.person().clickButton(ui.Command3));
    QCOMPARE(shown(ui), lists);
    QCOMPARE(ui.iLeadChrCnt->text(), QString::number(leading[0]));
    QCOMPARE(ui.iTrailChrCnt->text(), QString::number(trailing[0]));
    QCOMPARE(shownCount(ui.Combo3, ui.Combo4, ui.Combo7), leading[0]);
    QCOMPARE(shownCount(ui.Combo8, ui.Combo9, ui.Combo10), trailing[0]);
    QCOMPARE(ui.ConfigChanged->state(), 0);
    QCOMPARE(t.dialogs.texts(), QStringList());

    // Another change makes the write send every record.
    const int beep = ui.bBeepID->state();
    QVERIFY(t.person().clickButton(ui.bBeepID));
    QVERIFY(t.person().clickButton(ui.Command2));
    QCOMPARE(t.dialogs.texts(), QStringList());
    QCOMPARE(t.sim.storedRecord(0, "Flags2")[5], 1 - beep);
    QCOMPARE(stored(t, "IDDispParms2"), leading);
    QCOMPARE(stored(t, "IDDispParms3"), trailing);
    QCOMPARE(ui.ConfigChanged->state(), 0);
}

void TestKeystrokeSelection::choosingKeystrokes_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<Group>("leading");
    QTest::addColumn<Group>("trailing");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("lists");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QStringList>("shownMessages");

    const Group none{0, 0, 0, 0};
    const Group a{1, 4, 0, 0}, ab{2, 4, 5, 0}, abc{3, 4, 5, 6};
    const Group t1{1, 30, 0, 0}, t12{2, 30, 31, 0}, t123{3, 30, 31, 32};
    QTest::newRow("first leading") << 0x0561 << none << none << "Combo3:a"
                                   << "a NONE NONE NONE NONE NONE"
                                   << "110100" << QStringList();
    QTest::newRow("first leading against three trailing") << 0x0561 << none << t123 << "Combo3:a"
                                                          << "a NONE NONE 1 2 NONE"
                                                          << "110110" << QStringList{"long"};
    QTest::newRow("second leading against two trailing") << 0x0561 << a << t12 << "Combo4:b"
                                                         << "a b NONE 1 NONE NONE"
                                                         << "111100" << QStringList{"long"};
    QTest::newRow("third leading against a trailing one") << 0x0561 << ab << t1 << "Combo7:c"
                                                          << "a b c NONE NONE NONE"
                                                          << "111000" << QStringList{"long"};
    QTest::newRow("third trailing with a leading one is refused")
        << 0x0561 << a << t12 << "Combo10:3"
        << "a - - 1 2 NONE"
        << "111111" << QStringList{"short"};
    QTest::newRow("clearing the second trailing") << 0x0561 << none << t123 << "Combo9:"
                                                  << "NONE NONE NONE 1 NONE NONE"
                                                  << "100110" << QStringList();
    QTest::newRow("clearing the second leading") << 0x0561 << ab << none << "Combo4:"
                                                 << "a NONE NONE NONE NONE NONE"
                                                 << "110100" << QStringList();
    QTest::newRow("clearing the first leading of three") << 0x0561 << abc << none << "Combo3:"
                                                         << "NONE NONE NONE NONE NONE NONE"
                                                         << "100100" << QStringList();
    // The total of three holds on every path.
    QTest::newRow("trailing after a third leading is refused")
        << 0x0561 << ab << none << "Combo7:c Combo8:1"
        << "a b c NONE NONE NONE"
        << "111100" << QStringList{"short"};
    QTest::newRow("second trailing after a second leading is refused")
        << 0x0561 << a << t1 << "Combo4:b Combo9:2"
        << "a b NONE 1 NONE NONE"
        << "111110" << QStringList{"short"};
    // Trailing keystrokes need firmware 5.
    QTest::newRow("leading on 3.1 closes the trailing lists")
        << 0x0312 << none << none << "Combo3:a"
        << "a NONE NONE NONE NONE NONE"
        << "110000" << QStringList();
    QTest::newRow("leading on 5.0 leaves them") << 0x0501 << none << none << "Combo3:a"
                                                << "a NONE NONE NONE NONE NONE"
                                                << "110100" << QStringList();
    QTest::newRow("leading without a reader closes them")
        << 0x0561 << none << none << "CheckCnct Combo3:a"
        << "a NONE NONE NONE NONE NONE"
        << "110000" << QStringList();
}

void TestKeystrokeSelection::choosingKeystrokes() {
    QFETCH(int, version);
    QFETCH(Group, leading);
    QFETCH(Group, trailing);
    QFETCH(QString, actions);
    QFETCH(QString, lists);
    QFETCH(QString, open);
    QFETCH(QStringList, shownMessages);
    FormFixture t;
    t.start(reader(version, leading, trailing));
    connectReader(t);
    QCOMPARE(t.dialogs.texts(), QStringList());
    act(t, actions);
    auto& ui = t.widgets();
    QCOMPARE(shown(ui), lists);
    QCOMPARE(enabled(ui), open);
    QCOMPARE(t.dialogs.texts(), messages(shownMessages));
    const int leadingCount = shownCount(ui.Combo3, ui.Combo4, ui.Combo7);
    const int trailingCount = shownCount(ui.Combo8, ui.Combo9, ui.Combo10);
    QCOMPARE(ui.iLeadChrCnt->text(), QString::number(leadingCount));
    QCOMPARE(ui.iTrailChrCnt->text(), QString::number(trailingCount));
    QVERIFY(leadingCount + trailingCount <= 3);
    // A list showing "NONE" holds code 0.
    for (const auto& [list, field] : {std::pair{ui.Combo3, ui.iLeadChr0},
                                      {ui.Combo4, ui.iLeadChr1},
                                      {ui.Combo7, ui.iLeadChr2},
                                      {ui.Combo8, ui.iTrailChr0},
                                      {ui.Combo9, ui.iTrailChr1},
                                      {ui.Combo10, ui.iTrailChr2}})
        if (list->currentIndex() == 0)
            QVERIFY2(field->text() == QLatin1String("0"), qPrintable(field->objectName()));
    if (!ui.CheckCnct->isChecked())
        return;

    // The reader receives the keystrokes shown, and reading them back changes nothing.
    t.dialogs.clear();
    QVERIFY(t.person().clickButton(ui.Command2));
    QCOMPARE(t.dialogs.texts(), QStringList());
    // A refused choice leaves nothing to write: the reader keeps what it held.
    QCOMPARE(t.sim.hasStoredState() ? stored(t, "IDDispParms2")[0] : leading[0], leadingCount);
    QCOMPARE(t.sim.hasStoredState() ? stored(t, "IDDispParms3")[0] : trailing[0], trailingCount);
    QCOMPARE(ui.ConfigChanged->state(), 0);
}

// A file of one leading and three trailing keystrokes: the third trailing one is refused
// with the short message.
void TestKeystrokeSelection::fileWithFourKeystrokesLosesTheLastTrailingOne() {
    FormFixture t;
    t.start(reader(0x0561, {0, 0, 0, 0}, {0, 0, 0, 0}));
    connectReader(t);
    const QString path = savedFileWith(t, {1, 4, 0, 0}, {3, 30, 31, 32});
    QVERIFY(!path.isEmpty());
    t.dialogs.chooseFile(path);
    t.ui().mnuFileOpen->trigger();
    auto& ui = t.widgets();
    QCOMPARE(t.dialogs.texts(), messages({"short"}));
    QCOMPARE(shown(ui), QStringLiteral("a NONE NONE 1 2 NONE"));
    QCOMPARE(ui.iTrailChrCnt->text(), QStringLiteral("2"));
    QCOMPARE(ui.iTrailChr2->text(), QStringLiteral("0"));
    t.dialogs.clear();
    QVERIFY(t.person().clickButton(ui.Command2));
    QCOMPARE(t.dialogs.texts(), QStringList());
    QCOMPARE(stored(t, "IDDispParms2"), (Group{1, 4, 0, 0}));
    QCOMPARE(stored(t, "IDDispParms3"), (Group{2, 30, 31, 0}));
}

// The trailing keystrokes shown before a load do not count against the file's leading ones.
void TestKeystrokeSelection::fileWithinThreeLoadsOverThreeTrailingKeystrokes() {
    FormFixture t;
    t.start(reader(0x0561, {0, 0, 0, 0}, {3, 30, 31, 32}));
    connectReader(t);
    const QString path = savedFileWith(t, {2, 4, 5, 0}, {1, 32, 0, 0});
    QVERIFY(!path.isEmpty());
    t.dialogs.chooseFile(path);
    t.ui().mnuFileOpen->trigger();
    auto& ui = t.widgets();
    QCOMPARE(t.dialogs.texts(), QStringList());
    QCOMPARE(shown(ui), QStringLiteral("a b NONE 3 NONE NONE"));
    QCOMPARE(ui.iLeadChrCnt->text(), QStringLiteral("2"));
    QCOMPARE(ui.iTrailChrCnt->text(), QStringLiteral("1"));
    QVERIFY(t.person().clickButton(ui.Command2));
    QCOMPARE(t.dialogs.texts(), QStringList());
    QCOMPARE(stored(t, "IDDispParms2"), (Group{2, 4, 5, 0}));
    QCOMPARE(stored(t, "IDDispParms3"), (Group{1, 32, 0, 0}));
}

void TestKeystrokeSelection::chosenCodeGoesToItsField_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("field");
    QTest::newRow("Combo1") << "Combo1"
                            << "iFACIDDelim";
    QTest::newRow("Combo2") << "Combo2"
                            << "iELDelim";
}

// The keystroke between facility code and ID, and the one at the end.
void TestKeystrokeSelection::chosenCodeGoesToItsField() {
    QFETCH(QString, list);
    QFETCH(QString, field);
    FormFixture t;
    t.start(R::usbReader(0, 0x0561, R::record("Flags", {0, 0, 1, 1, 1, 0, 0, 0})));
    connectReader(t);
    QVERIFY(t.person().chooseByKeys(t.find<QComboBox>(list), QStringLiteral("z")));
    QCOMPARE(t.find<QLineEdit>(field)->text(), QStringLiteral("29"));
    QCOMPARE(t.ui().ConfigChanged->state(), 1);
}

// A list shows a text its items may repeat when they were added one by one (no vocabulary):
// the text selects the last item of that text, as in the window's list.
void TestKeystrokeSelection::shownTextSelectsItsLastItemAmongItemsAddedOneByOne() {
    ModelFixture t;
    t.start();
    ListControl* list = t.model->Combo3;
    list->clear();
    list->addItem(QStringLiteral("x"), 4);
    list->addItem(QStringLiteral("y"), 5);
    list->addItem(QStringLiteral("x"), 6);
    list->setCurrentIndex(1);
    list->setCurrentIndex(0);
    QCOMPARE(list->currentIndex(), 2);
    // A vocabulary names each item once: its item stays selected.
    keystrokes::FillComboList(list);
    list->setCurrentIndex(4);
    QCOMPARE(list->currentText(), QStringLiteral("a"));
}

QTEST_MAIN(TestKeystrokeSelection)
#include "tst_keystrokeselection.moc"
