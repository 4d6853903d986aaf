// What a screen reader is told about the main window, read through the toolkit's accessibility
// interfaces as the desktop's accessibility bridge reads them: every control a person can
// reach has a name, the holder fields and other widgets nobody is meant to see are not
// offered, and the tab list follows the tab in front. (tests/ui/atspi/ reads the same over
// the real accessibility bus.)
#include "formfixture.h"

#include <QAccessible>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// The controls a person operates; labels, frames and pictures only show.
bool isControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::SpinBox:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

// The name a screen reader speaks: the control's own name, else the labels linked to it. A
// list's own name is the item it shows, so a list is named by its labels alone.
QString spokenName(QAccessibleInterface* control) {
    if (control->role() != QAccessible::ComboBox) {
        const QString own = control->text(QAccessible::Name).trimmed();
        if (!own.isEmpty())
            return own;
    }
    QStringList labels;
    const auto relations = control->relations(QAccessible::Label);
    for (const auto& [label, relation] : relations)
        labels << label->text(QAccessible::Name).trimmed();
    return labels.join(QLatin1Char(' ')).trimmed();
}

// Everything offered below node. A list's pop-up is left out: it is offered once opened.
void walk(QAccessibleInterface* node, QList<QAccessibleInterface*>& offered) {
    offered << node;
    if (node->role() == QAccessible::ComboBox)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i))
            walk(child, offered);
}

QList<QAccessibleInterface*> offeredBy(QWidget* window) {
    QList<QAccessibleInterface*> offered;
    walk(QAccessible::queryAccessibleInterface(window), offered);
    return offered;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void controlsAreNamed_data();
    void controlsAreNamed();
    void everyReachableControlIsNamed();
    void hiddenWidgetsAreNotOffered_data();
    void hiddenWidgetsAreNotOffered();
    void tabListNamesTheTabInFront();
    void cardFormatPanelIsNamedAndInOrder();

private:
    void clickTab(int index);

    FormFixture t_;
};

void TestAccessibility::initTestCase() {
    t_.start();
    // A screen reader switches on with the window built: what only it uses is made now.
    QAccessible::setActive(true);
    t_.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(t_.window.get()));
    t_.connectUsb();
}

void TestAccessibility::cleanupTestCase() {
    t_.window->close();
}

void TestAccessibility::clickTab(int index) {
    QTabBar* tabs = t_.ui().SSTab1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    QCOMPARE(t_.ui().SSTab1->currentIndex(), index);
}

// The fields without a caption of their own, the lists, the change flag and the output fields
// are named by the label beside them or in their own words.
void TestAccessibility::controlsAreNamed_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("CPort") << "COM port";
    QTest::newRow("ComMin") << "Search from";
    QTest::newRow("ComMax") << "Search to";
    QTest::newRow("LastErr") << "Status";
    QTest::newRow("iLeadParityBitCnt") << "Leading Parity";
    QTest::newRow("Combo3") << "These pre-characters are sent ahead of card data: NOTE: Max of 3 "
                               "total for pre and post keys.   Pre- characters have priority.";
    QTest::newRow("Combo4") << "Second pre-character";
    QTest::newRow("Combo7") << "Third pre-character";
    QTest::newRow("Combo1") << "This char sent between FAC & ID";
    QTest::newRow("Combo9") << "Second post-character";
    QTest::newRow("Combo10") << "Third post-character";
    QTest::newRow("Combo2") << "This keystroke appended to data";
    QTest::newRow("DevCnt") << "USB Reader(s) on this Machine";
    QTest::newRow("LuidList") << "List of unique USB reader addresses";
    QTest::newRow("Combo6") << "Second character";
    QTest::newRow("iTotalBitCnt") << "Bit count";
    QTest::newRow("iIDLockOutTm") << "Lock-out time for repetitive reads";
    QTest::newRow("Text3") << "Library Version";
    QTest::newRow("ConfigChanged") << "Config changed";
    QTest::newRow("Text7") << "Use this field to view card data";
    QTest::newRow("FindCardFormat") << "Find the card's format";
}

void TestAccessibility::controlsAreNamed() {
    QFETCH(QString, name);
    auto* control = t_.window->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    QAccessibleInterface* offered = QAccessible::queryAccessibleInterface(control);
    QVERIFY(offered);
    QCOMPARE(spokenName(offered), name);
}

// Tab by tab, as a person brings each to the front: no control in sight goes unnamed.
void TestAccessibility::everyReachableControlIsNamed() {
    QSet<QAccessibleInterface*> controls;
    QStringList unnamed;
    for (int tab = 0; tab < t_.ui().SSTab1->count(); ++tab) {
        clickTab(tab);
        for (QAccessibleInterface* node : offeredBy(t_.window.get())) {
            if (!isControl(node->role()) || node->state().invisible || controls.contains(node))
                continue;
            controls << node;
            if (spokenName(node).isEmpty())
                unnamed << (node->object() ? node->object()->objectName()
                                           : QString::number(node->role(), 16));
        }
    }
    clickTab(0);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    // The walk met the window's controls: the tabs' fields, the strip below the tabs, the tab
    // list and its tabs, the tool bar and the menu bar.
    qInfo("%lld controls in sight, all named", qlonglong(controls.size()));
    QVERIFY2(controls.size() >= 70, qPrintable(QString::number(controls.size())));
}

void TestAccessibility::hiddenWidgetsAreNotOffered_data() {
    QTest::addColumn<bool>("belowClientArea");
    for (const char* name : {"iLeadChr0", "iLeadChr1", "iTrailChr0", "iTrailChr1", "iTrailChr2",
                             "iTrailChrCnt", "iTPCfgFlg3", "bSndSFON", "bSndSFID"})
        QTest::newRow(name) << true;
    for (const char* name :
         {"iLeadChr2", "iLeadChrCnt", "iCrdGnChr0", "iCrdGnChr1", "iBitStrmTO", "iELDelim",
          "iFACIDDelim", "Label31", "Label17", "Label51", "Quorvex1"})
        QTest::newRow(name) << false;
}

void TestAccessibility::hiddenWidgetsAreNotOffered() {
    QFETCH(bool, belowClientArea);
    auto* hidden = t_.window->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(hidden);
    // A holder placed below the client area is a shown widget: only the window's edge hides it.
    QCOMPARE(hidden->isVisible(), belowClientArea);
    for (QAccessibleInterface* node : offeredBy(t_.window.get()))
        QVERIFY(node->object() != hidden);
    // Its neighbours in the client area are still offered.
    QList<QObject*> offered;
    for (QAccessibleInterface* node : offeredBy(t_.window.get()))
        offered << node->object();
    QVERIFY(offered.contains(t_.ui().Command2));
    QVERIFY(offered.contains(t_.ui().SSTab1));
}

// (That a screen reader is told each time is read over the real bus: the toolkit sends
// nothing without one.)
void TestAccessibility::tabListNamesTheTabInFront() {
    QAccessibleInterface* tabList = QAccessible::queryAccessibleInterface(t_.ui().SSTab1->tabBar());
    QVERIFY(tabList);
    QCOMPARE(tabList->role(), QAccessible::PageTabList);
    for (int tab : {4, 1, 5, 0}) {
        clickTab(tab);
        QCOMPARE(tabList->text(QAccessible::Name), t_.ui().SSTab1->tabText(tab));
    }
}

// "Find the card's format" opened: every control in it is named, and the Tab key goes through
// it in the order it is laid out, from its button down to "Use this format".
void TestAccessibility::cardFormatPanelIsNamedAndInOrder() {
    clickTab(4);
    auto* open = t_.window->findChild<QPushButton*>(QStringLiteral("FindCardFormat"));
    QVERIFY(open);
    QTest::mouseClick(open, Qt::LeftButton);
    QVERIFY(open->isChecked());
    auto* panel = t_.window->findChild<QWidget*>(QStringLiteral("CardFormatPanel"));
    QStringList unnamed;
    int inPanel = 0;
    for (QAccessibleInterface* node : offeredBy(t_.window.get())) {
        auto* widget = qobject_cast<QWidget*>(node->object());
        if (!isControl(node->role()) || node->state().invisible || !widget ||
            !panel->isAncestorOf(widget))
            continue;
        ++inPanel;
        if (spokenName(node).isEmpty())
            unnamed << widget->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    QVERIFY2(inPanel >= 5, qPrintable(QString::number(inPanel)));
    // What a screen reader says for each (the panel's content is made when it first opens).
    const std::pair<const char*, const char*> spoken[] = {
        {"CardBits", "Card's bits"},          {"CardHex", "Card's bits in hexadecimal"},
        {"CardBitCount", "Bit count"},        {"FittingFormats", "Formats that fit"},
        {"UseCardFormat", "Use this format"}, {"CardBitStrip", "The card's bits by field"}};
    for (const auto& [objectName, name] : spoken) {
        auto* control = panel->findChild<QWidget*>(QString::fromLatin1(objectName));
        QVERIFY2(control, objectName);
        QCOMPARE(spokenName(QAccessible::queryAccessibleInterface(control)),
                 QString::fromLatin1(name));
    }

    QStringList order{open->objectName()};
    for (QWidget* next = open->nextInFocusChain(); order.size() < 6;
         next = next->nextInFocusChain())
        if (next->focusPolicy() & Qt::TabFocus)
            order << next->objectName();
    QCOMPARE(order, (QStringList{"FindCardFormat", "CardBits", "CardHex", "CardBitCount",
                                 "FittingFormats", "UseCardFormat"}));
    QTest::mouseClick(open, Qt::LeftButton);
    QVERIFY(t_.widgets().Label19->isVisible());
    clickTab(0);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
