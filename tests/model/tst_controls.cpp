// The form's controls without a window: when a rule runs, in which order, and what a view is
// told. The window's handlers ran this way, and every rule relies on it.
#include "model/controls.h"

#include <QtTest>

class TestControls : public QObject {
    Q_OBJECT
private slots:
    void textRunsItsRulesOnAChangeOnly();
    void rulesRunNestedInTheOrderAdded();
    void checkBoxTakesThreeStates_data();
    void checkBoxTakesThreeStates();
    void listRunsItsRulesOnAChangeOnly();
    void listOrdersItsIndexAndTextRules_data();
    void listOrdersItsIndexAndTextRules();
    void firstItemAddedIsSelectedAndEmptyingSelectsNothing();
    void exclusiveOptionsClearEachOther();
    void disabledButtonRunsNothing();
    void viewSeesTheChangeBeforeTheRules();
    void everyChangeMovesTheRevision();
};

void TestControls::textRunsItsRulesOnAChangeOnly() {
    TextControl field(QStringLiteral("iIDHoldTO"));
    int runs = 0;
    field.onChange([&] { ++runs; });
    field.initText(QStringLiteral("900"));
    QCOMPARE(runs, 0);
    field.setText(QStringLiteral("900"));
    QCOMPARE(runs, 0);
    field.setText(QStringLiteral("901"));
    QCOMPARE(runs, 1);
    field.clear();
    field.clear();
    QCOMPARE(runs, 2);
}

// A rule that changes its own control runs the control's rules again at once, inside itself,
// before the later rules of the first change.
void TestControls::rulesRunNestedInTheOrderAdded() {
    TextControl field(QStringLiteral("iIDHoldTO"));
    QStringList log;
    field.onChange([&] {
        log << "first " + field.text();
        if (field.text() == u"5")
            field.setText(QStringLiteral("900"));
    });
    field.onChange([&] { log << "second " + field.text(); });
    field.setText(QStringLiteral("5"));
    QCOMPARE(log, (QStringList{"first 5", "first 900", "second 900", "second 900"}));
}

void TestControls::checkBoxTakesThreeStates_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("runs");
    QTest::newRow("ticked") << 1 << 1 << 1;
    QTest::newRow("greyed") << 2 << 2 << 1;
    QTest::newRow("cleared, as it was") << 0 << 0 << 0;
    QTest::newRow("3 clears it") << 3 << 0 << 0;
    QTest::newRow("-1 clears it") << -1 << 0 << 0;
}

void TestControls::checkBoxTakesThreeStates() {
    QFETCH(int, state);
    QFETCH(int, held);
    QFETCH(int, runs);
    CheckControl box(QStringLiteral("bBeepID"));
    int ran = 0;
    box.onChange([&] { ++ran; });
    box.setState(state);
    QCOMPARE(box.state(), held);
    QCOMPARE(ran, runs);
    QCOMPARE(box.isChecked(), held == 1);
}

// A fill replaces the items with no rule and no selection; selecting the selected item runs
// nothing; a position the list lacks selects nothing.
void TestControls::listRunsItsRulesOnAChangeOnly() {
    ListControl list(QStringLiteral("Combo3"));
    const QList<ListItem> items{{"NONE", 0}, {"a", 97}, {"b", 98}};
    int runs = 0;
    list.onIndexChanged([&] { ++runs; });
    list.fill(items, &items);
    QCOMPARE(runs, 0);
    QCOMPARE(list.currentIndex(), -1);
    list.setCurrentIndex(2);
    QCOMPARE(runs, 1);
    QCOMPARE(list.currentData().toInt(), 98);
    list.setCurrentIndex(2);
    QCOMPARE(runs, 1);
    list.fill(items, &items);
    QCOMPARE(runs, 1);
    QCOMPARE(list.currentIndex(), -1);
    list.setCurrentIndex(1);
    list.setCurrentIndex(7);
    QCOMPARE(list.currentIndex(), -1);
    QCOMPARE(runs, 3);
    QCOMPARE(list.currentText(), QString());
}

// An editable list shows a new selection's text before its index rules run; a list that
// cannot be edited runs its index rules first.
void TestControls::listOrdersItsIndexAndTextRules_data() {
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("editable") << true << QStringList{"text a", "index 1"};
    QTest::newRow("not editable") << false << QStringList{"index 1", "text a"};
}

void TestControls::listOrdersItsIndexAndTextRules() {
    QFETCH(bool, editable);
    QFETCH(QStringList, order);
    ListControl list(QStringLiteral("Combo5"));
    list.initEditable(editable);
    const QList<ListItem> items{{"NONE", 0}, {"a", 97}};
    list.fill(items, &items);
    QStringList log;
    list.onIndexChanged([&] { log << QStringLiteral("index %1").arg(list.currentIndex()); });
    list.onTextChanged([&] { log << "text " + list.currentText(); });
    list.setCurrentIndex(1);
    QCOMPARE(log, order);
    if (!editable)
        return;
    // Typed text runs the text rules alone and leaves the selection.
    log.clear();
    list.setEditText(QStringLiteral("A"));
    QCOMPARE(log, QStringList{"text A"});
    QCOMPARE(list.currentIndex(), 1);
    QCOMPARE(list.currentText(), QStringLiteral("A"));
}

void TestControls::firstItemAddedIsSelectedAndEmptyingSelectsNothing() {
    ListControl readers(QStringLiteral("LuidList"));
    QList<int> seen;
    readers.onIndexChanged([&] { seen << readers.currentIndex(); });
    readers.addItem(QStringLiteral("2"), 2);
    readers.addItem(QStringLiteral("5"), 5);
    QCOMPARE(seen, QList<int>{0});
    QCOMPARE(readers.currentText(), QStringLiteral("2"));
    readers.clear();
    QCOMPARE(seen, (QList<int>{0, -1}));
    QCOMPARE(readers.count(), 0);
    readers.clear();
    QCOMPARE(seen, (QList<int>{0, -1}));
}

void TestControls::exclusiveOptionsClearEachOther() {
    OptionControl rs232(QStringLiteral("Option1"));
    OptionControl usb(QStringLiteral("Option2"));
    rs232.setGroup({&rs232, &usb});
    usb.setGroup({&rs232, &usb});
    usb.setChecked(true);
    rs232.setChecked(true);
    QVERIFY(rs232.isChecked());
    QVERIFY(!usb.isChecked());
    // The checked button of an exclusive group is not cleared by itself.
    rs232.setChecked(false);
    QVERIFY(rs232.isChecked());
    rs232.setAutoExclusive(false);
    usb.setAutoExclusive(false);
    rs232.setChecked(false);
    QVERIFY(!rs232.isChecked());
    QVERIFY(!usb.isChecked());
}

void TestControls::disabledButtonRunsNothing() {
    ButtonControl getId(QStringLiteral("Command1"));
    int clicks = 0;
    getId.onClick([&] { ++clicks; });
    getId.click();
    getId.setEnabled(false);
    getId.click();
    QCOMPARE(clicks, 1);
}

// What a rule asks while it runs (a message box) shows the form as it stands: the view has
// the new value first. Enabled and shown changes are told too, and only when they change.
void TestControls::viewSeesTheChangeBeforeTheRules() {
    TextControl field(QStringLiteral("Text2"));
    QStringList log;
    field.addObserver([&](Control::Change change) {
        switch (change) {
        case Control::Change::Value:
            log << "view " + field.text();
            break;
        case Control::Change::Enabled:
            log << QStringLiteral("enabled %1").arg(field.isEnabled());
            break;
        case Control::Change::Visible:
            log << QStringLiteral("shown %1").arg(field.isVisible());
            break;
        default:
            log << QStringLiteral("other");
        }
    });
    field.onChange([&] { log << "rule " + field.text(); });
    field.setText(QStringLiteral("26 bits"));
    field.setEnabled(false);
    field.setEnabled(false);
    field.hide();
    field.hide();
    QCOMPARE(log, (QStringList{"view 26 bits", "rule 26 bits", "enabled 0", "shown 0"}));
}

// What is worked out from the form (the records a write would send) is kept while the
// revision stays: every change of any control must move it, and setting a value a control
// holds already need not.
void TestControls::everyChangeMovesTheRevision() {
    TextControl text(QStringLiteral("iIDHoldTO"));
    CheckControl box(QStringLiteral("bBeepID"));
    OptionControl rs232(QStringLiteral("Option1"));
    OptionControl usb(QStringLiteral("Option2"));
    rs232.setGroup({&rs232, &usb});
    usb.setGroup({&rs232, &usb});
    ListControl list(QStringLiteral("Combo3"));
    ListControl editable(QStringLiteral("Combo5"));
    const QList<ListItem> items{{QStringLiteral("NONE"), 0}, {QStringLiteral("a"), 4}};
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"initText", [&] { text.initText(QStringLiteral("900")); }},
        {"setText", [&] { text.setText(QStringLiteral("901")); }},
        {"initState", [&] { box.initState(2); }},
        {"setState", [&] { box.setState(1); }},
        {"initChecked", [&] { usb.initChecked(true); }},
        {"setChecked (the other clears)", [&] { rs232.setChecked(true); }},
        {"initEnabled", [&] { text.initEnabled(false); }},
        {"setEnabled", [&] { text.setEnabled(true); }},
        {"initVisible", [&] { box.initVisible(false); }},
        {"setVisible", [&] { box.setVisible(true); }},
        {"fill", [&] { list.fill(items, &items); }},
        {"setCurrentIndex", [&] { list.setCurrentIndex(1); }},
        {"clear", [&] { list.clear(); }},
        {"addItem", [&] { list.addItem(QStringLiteral("b"), 5); }},
        {"initEditable", [&] { editable.initEditable(true); }},
        {"setEditText", [&] { editable.setEditText(QStringLiteral("typed")); }},
    };
    for (const auto& [name, change] : changes) {
        const quint64 before = Control::revision();
        change();
        QVERIFY2(Control::revision() != before, name);
    }
    const quint64 before = Control::revision();
    text.setText(QStringLiteral("901"));
    box.setState(1);
    list.setCurrentIndex(0);
    QCOMPARE(Control::revision(), before);
}

QTEST_GUILESS_MAIN(TestControls)
#include "tst_controls.moc"
