// The window's start: the form's model alone holds the start state (texts, states, lists,
// enabled and shown), the window's layout none of it, and the binder shows the model's state in
// every widget before the window is first shown. A window that cannot show every control of the
// model is refused whole, naming each control it cannot show.
#include "model/formmodel.h"
#include "model/messages.h"
#include "ui/binder.h"
#include "ui/flagcheckbox.h"
#include "ui/frmmain_layout.h"
#include "ui/programstyle.h"
#include "ui/tabpages.h"
#include "ui_frmmain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <optional>

namespace {

// The main window as the program lays it out, before its widgets are bound. pagesMade: every
// tab page made too, as once a person has brought each to the front; otherwise only the first.
struct LaidOutWindow {
    explicit LaidOutWindow(bool pagesMade = true) {
        setUpFrmMainForm(&window, ui);
        completeFrmMainLayout(&window, ui);
        pages = new TabPages(ui.SSTab1);
        pages->whenBuilt([this](QWidget* page) {
            completeTabPage(*pages, page);
            if (madePage)
                madePage(page);
        });
        if (pagesMade)
            pages->buildAll();
    }
    QMainWindow window;
    Ui::frmMain ui;
    TabPages* pages;
    // What the window does with a page just made: the program binds it.
    std::function<void(QWidget*)> madePage;
};

QString flag(bool on) {
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

// What a list shows: editable or not, its items, the selected position and the text shown.
QString listShown(bool editable, const QStringList& items, int position, const QString& text) {
    return QStringLiteral("editable %1, items [%2], position %3, text \"%4\"")
        .arg(flag(editable), items.join(u','), QString::number(position), text);
}

// Where the window's widgets show other than the model's controls hold, one line each.
QStringList differences(const FormModel& model, const QMainWindow& window) {
    QStringList found;
    const auto compare = [&found](const Control& control, const char* what, const QString& held,
                                  const QString& shown) {
        if (held != shown)
            found << QStringLiteral("%1 %2: model %3, window %4")
                         .arg(control.objectName(), QLatin1String(what), held, shown);
    };
    for (const auto& control : model.controls()) {
        QObject* object = window.findChild<QObject*>(control->objectName());
        if (!object) {
            found << control->objectName() + " is not on the window";
            continue;
        }
        bool enabled = true;
        bool shown = true;
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            // The widget's own state: a tab page behind the one in front is not its affair.
            enabled = !widget->testAttribute(Qt::WA_ForceDisabled);
            shown = !widget->isHidden();
        } else if (auto* action = qobject_cast<QAction*>(object)) {
            enabled = action->isEnabled();
            shown = action->isVisible();
        }
        compare(*control, "enabled", flag(control->isEnabled()), flag(enabled));
        compare(*control, "shown", flag(control->isVisible()), flag(shown));
        if (auto* text = dynamic_cast<const TextControl*>(control.get())) {
            QString shownText;
            if (auto* field = qobject_cast<QLineEdit*>(object))
                shownText = field->text();
            else if (auto* label = qobject_cast<QLabel*>(object))
                shownText = label->text();
            compare(*control, "text", text->text(), shownText);
        }
        if (auto* check = dynamic_cast<const CheckControl*>(control.get()))
            if (auto* box = qobject_cast<FlagCheckBox*>(object))
                compare(*control, "state", QString::number(check->state()),
                        QString::number(box->state()));
        if (auto* option = dynamic_cast<const OptionControl*>(control.get()))
            if (auto* button = qobject_cast<QRadioButton*>(object))
                compare(*control, "checked", flag(option->isChecked()), flag(button->isChecked()));
        if (auto* list = dynamic_cast<const ListControl*>(control.get()))
            if (auto* combo = qobject_cast<QComboBox*>(object)) {
                QStringList held;
                for (const ListItem& item : list->items())
                    held << item.text;
                QStringList items;
                for (int i = 0; i < combo->count(); ++i)
                    items << combo->itemText(i);
                compare(
                    *control, "list",
                    listShown(list->isEditable(), held, list->currentIndex(), list->currentText()),
                    listShown(combo->isEditable(), items, combo->currentIndex(),
                              combo->currentText()));
            }
    }
    return found;
}

// Every control at its kind's own default, as a widget is before anything is set on it:
// enabled, shown, empty, cleared, not editable.
void clearStartState(FormModel& model) {
    for (const auto& control : model.controls()) {
        control->initEnabled(true);
        control->initVisible(true);
        if (auto* text = dynamic_cast<TextControl*>(control.get()))
            text->initText(QString());
        else if (auto* check = dynamic_cast<CheckControl*>(control.get()))
            check->initState(0);
        else if (auto* option = dynamic_cast<OptionControl*>(control.get()))
            option->initChecked(false);
        else if (auto* list = dynamic_cast<ListControl*>(control.get()))
            list->initEditable(false);
    }
}

// The model away from its start in every way a widget shows, as rules leave it; no rule runs
// here, for the model has none without the form.
void changeFromTheStart(FormModel& model) {
    model.Combo4->setEnabled(true);
    model.Command2->setEnabled(false);
    model.mnuFileSave->setEnabled(false);
    model.iLeadChr2->show();
    model.DevCnt->hide();
    model.Label33->hide();
    model.Text2->setText(QStringLiteral("changed"));
    model.lblVersion->setText(QStringLiteral("4.4.1"));
    model.bBeepID->setState(2);
    model.ConfigChanged->setState(1);
    model.usbOption->setChecked(true);
    model.Combo1->addItem(QStringLiteral("A"), 4);
    model.Combo1->addItem(QStringLiteral("B"), 5);
    model.Combo1->setCurrentIndex(1);
    model.Combo5->addItem(QStringLiteral("ACK"), 6);
    model.Combo5->setEditText(QStringLiteral("AC"));
}

// What the binder says of this window: nothing when it binds every control.
std::optional<UnboundControls> refusal(FormModel& model, QMainWindow& window) {
    try {
        const Binder binder(model, window);
    } catch (const UnboundControls& refused) {
        return refused;
    }
    return std::nullopt;
}

} // namespace

class TestStartValues : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void layoutHoldsNoStartState();
    void windowStartsAsTheModelStands_data();
    void windowStartsAsTheModelStands();
    void bindsEveryControlOfTheWindow();
    void refusesAControlTheWindowCannotShow_data();
    void refusesAControlTheWindowCannotShow();
    void namesEveryControlTheWindowCannotShow();
    void pageMadeLaterShowsTheModel_data();
    void pageMadeLaterShowsTheModel();
    void refusesAControlOfAPageMadeLater_data();
    void refusesAControlOfAPageMadeLater();
    void tabKeyOrderWhicheverPageIsMadeFirst_data();
    void tabKeyOrderWhicheverPageIsMadeFirst();
    void makingTheWindowLeavesTheDefaultFont();
};

void TestStartValues::initTestCase() {
    useProgramStyle();
}

// A start state in the layout too could drift from the model's again.
void TestStartValues::layoutHoldsNoStartState() {
    const LaidOutWindow laidOut;
    FormModel blank;
    clearStartState(blank);
    const QStringList found = differences(blank, laidOut.window);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void TestStartValues::windowStartsAsTheModelStands_data() {
    QTest::addColumn<bool>("changed");
    QTest::newRow("the form's start") << false;
    QTest::newRow("changed before binding") << true;
}

void TestStartValues::windowStartsAsTheModelStands() {
    QFETCH(bool, changed);
    LaidOutWindow laidOut;
    FormModel model;
    if (changed)
        changeFromTheStart(model);
    const Binder binder(model, laidOut.window);
    const QStringList found = differences(model, laidOut.window);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void TestStartValues::bindsEveryControlOfTheWindow() {
    LaidOutWindow laidOut;
    FormModel model;
    const std::optional<UnboundControls> refused = refusal(model, laidOut.window);
    QVERIFY2(!refused, refused ? refused->what() : "");
}

void TestStartValues::refusesAControlTheWindowCannotShow_data() {
    QTest::addColumn<QString>("control");
    // The widget that stands on the window under the control's name; none when empty.
    QTest::addColumn<QString>("standIn");
    QTest::newRow("no field") << QStringLiteral("iIDHoldTO") << QString();
    QTest::newRow("no menu command") << QStringLiteral("mnuFileSave") << QString();
    QTest::newRow("text field on a push button")
        << QStringLiteral("Text2") << QStringLiteral("QPushButton");
    QTest::newRow("check box on a text field")
        << QStringLiteral("bBeepID") << QStringLiteral("QLineEdit");
    QTest::newRow("option button on a check box")
        << QStringLiteral("Option1") << QStringLiteral("FlagCheckBox");
    QTest::newRow("list on a text field")
        << QStringLiteral("Combo1") << QStringLiteral("QLineEdit");
    QTest::newRow("button on a label") << QStringLiteral("Command3") << QStringLiteral("QLabel");
    QTest::newRow("frame on no widget")
        << QStringLiteral("DeviceFound") << QStringLiteral("QObject");
}

void TestStartValues::refusesAControlTheWindowCannotShow() {
    QFETCH(QString, control);
    QFETCH(QString, standIn);
    LaidOutWindow laidOut;
    QObject* own = laidOut.window.findChild<QObject*>(control);
    QVERIFY(own);
    own->setObjectName(control + QLatin1String("Elsewhere"));
    QWidget* home = laidOut.ui.centralwidget;
    QObject* wrong = nullptr;
    if (standIn == QLatin1String("QPushButton"))
        wrong = new QPushButton(home);
    else if (standIn == QLatin1String("QLineEdit"))
        wrong = new QLineEdit(home);
    else if (standIn == QLatin1String("FlagCheckBox"))
        wrong = new FlagCheckBox(home);
    else if (standIn == QLatin1String("QLabel"))
        wrong = new QLabel(home);
    else if (standIn == QLatin1String("QObject"))
        wrong = new QObject(home);
    if (wrong)
        wrong->setObjectName(control);

    FormModel model;
    const bool listEnabled = laidOut.pages->keystrokes.Combo4->isEnabled();
    const QString searchFrom = laidOut.ui.ComMin->text();
    const std::optional<UnboundControls> refused = refusal(model, laidOut.window);
    QVERIFY2(refused, "the window was bound");
    QCOMPARE(refused->names(), QStringList{control});
    QVERIFY2(QString::fromUtf8(refused->what()).contains(control), refused->what());
    // Nothing was bound: the widgets keep what they showed, the model's changes stay off the
    // window, and the window's off the model.
    QCOMPARE(laidOut.pages->keystrokes.Combo4->isEnabled(), listEnabled);
    model.ComMin->setText(QStringLiteral("9"));
    QCOMPARE(laidOut.ui.ComMin->text(), searchFrom);
    laidOut.ui.ComMax->setText(QStringLiteral("7"));
    QCOMPARE(model.ComMax->text(), QStringLiteral("4"));
}

void TestStartValues::namesEveryControlTheWindowCannotShow() {
    LaidOutWindow laidOut;
    delete laidOut.pages->advanced.Text5;
    laidOut.ui.CheckCnct->setObjectName(QStringLiteral("Connect"));
    FormModel model;
    const std::optional<UnboundControls> refused = refusal(model, laidOut.window);
    QVERIFY2(refused, "the window was bound");
    QCOMPARE(refused->names(), (QStringList{QStringLiteral("CheckCnct"), QStringLiteral("Text5")}));
    const QString message = QString::fromUtf8(refused->what());
    QVERIFY2(message.contains(QLatin1String("CheckCnct")) &&
                 message.contains(QLatin1String("Text5")),
             refused->what());
    // What the program then tells the person, in a notice, before it ends.
    QTemporaryDir folder;
    LoggedMessages logged(folder.filePath(QStringLiteral("messages.log")));
    refused->tell(logged);
    QFile log(folder.filePath(QStringLiteral("messages.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY2(log.readAll().contains(message.toUtf8()), qPrintable(message));
}

void TestStartValues::pageMadeLaterShowsTheModel_data() {
    QTest::addColumn<bool>("changedBeforeBinding");
    QTest::newRow("changed before binding") << true;
    QTest::newRow("changed while the pages wait") << false;
}

// A page made when its tab first comes to the front shows the model as it stands then, whatever
// changed while it was not made.
void TestStartValues::pageMadeLaterShowsTheModel() {
    QFETCH(bool, changedBeforeBinding);
    LaidOutWindow laidOut(false);
    QVERIFY(!laidOut.window.findChild<QObject*>(QStringLiteral("Text2")));
    FormModel model;
    if (changedBeforeBinding)
        changeFromTheStart(model);
    Binder binder(model, laidOut.window, laidOut.pages);
    if (!changedBeforeBinding)
        changeFromTheStart(model);
    laidOut.madePage = [&binder](QWidget* page) { binder.bindPage(page); };
    laidOut.pages->buildAll();
    const QStringList found = differences(model, laidOut.window);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    // And what a person does on it reaches the model.
    laidOut.pages->timing.iIDHoldTO->setText(QStringLiteral("1234"));
    QCOMPARE(model.iIDHoldTO->text(), QStringLiteral("1234"));
}

void TestStartValues::refusesAControlOfAPageMadeLater_data() {
    QTest::addColumn<QString>("control");
    // Whether the binder refuses it at start, or only when its page is made.
    QTest::addColumn<bool>("atStart");
    QTest::newRow("on the tab shown at start") << QStringLiteral("CheckCnct") << true;
    QTest::newRow("on a page made later") << QStringLiteral("Text5") << false;
}

void TestStartValues::refusesAControlOfAPageMadeLater() {
    QFETCH(QString, control);
    QFETCH(bool, atStart);
    LaidOutWindow laidOut(false);
    if (QObject* own = laidOut.window.findChild<QObject*>(control))
        own->setObjectName(control + QLatin1String("Elsewhere"));
    FormModel model;
    std::optional<Binder> binder;
    try {
        binder.emplace(model, laidOut.window, laidOut.pages);
    } catch (const UnboundControls& refused) {
        QVERIFY2(atStart, refused.what());
        QCOMPARE(refused.names(), QStringList{control});
        return;
    }
    QVERIFY2(!atStart, "the window was bound");
    std::optional<UnboundControls> refused;
    laidOut.madePage = [&](QWidget* page) {
        if (QObject* own = page->findChild<QObject*>(control))
            own->setObjectName(control + QLatin1String("Elsewhere"));
        try {
            binder->bindPage(page);
        } catch (const UnboundControls& refusal) {
            refused = refusal;
        }
    };
    laidOut.pages->buildAll();
    QVERIFY2(refused, "the page was bound");
    QCOMPARE(refused->names(), QStringList{control});
    QVERIFY2(QString::fromUtf8(refused->what()).contains(control), refused->what());
}

void TestStartValues::tabKeyOrderWhicheverPageIsMadeFirst_data() {
    QTest::addColumn<bool>("lastTabFirst");
    QTest::newRow("tabs in order") << false;
    QTest::newRow("last tab first") << true;
}

// The Tab key walks the pages' fields where the pages stand, before the strip below the tabs,
// in the same order whichever tab a person shows first.
void TestStartValues::tabKeyOrderWhicheverPageIsMadeFirst() {
    QFETCH(bool, lastTabFirst);
    const auto focusChain = [](bool reversed) {
        LaidOutWindow laidOut(false);
        QTabWidget* tabs = laidOut.ui.SSTab1;
        for (int i = 0; i < tabs->count(); ++i)
            laidOut.pages->build(tabs->widget(reversed ? tabs->count() - 1 - i : i));
        QStringList names;
        for (QWidget* w = laidOut.window.nextInFocusChain(); w != &laidOut.window;
             w = w->nextInFocusChain())
            if (w->focusPolicy() != Qt::NoFocus)
                names << w->objectName();
        return names;
    };
    const QStringList chain = focusChain(lastTabFirst);
    const qsizetype strip = chain.indexOf(QStringLiteral("ConfigChanged"));
    QVERIFY(strip >= 0);
    for (const char* field : {"CPort", "iLeadParityBitCnt", "LuidEntry", "iIDHoldTO", "Text1"})
        QVERIFY2(chain.indexOf(QLatin1String(field)) >= 0 &&
                     chain.indexOf(QLatin1String(field)) < strip,
                 field);
    QCOMPARE(chain, focusChain(!lastTabFirst));
}

// The window's forms borrow the default font while they are made (ui/formfont.h); dialogs and
// every other window take it afterwards as before.
void TestStartValues::makingTheWindowLeavesTheDefaultFont() {
    const QFont before = QApplication::font();
    QVERIFY(before.family() != QLatin1String("Arial") || before.pointSize() != 7);
    LaidOutWindow laidOut(false);
    QCOMPARE(QApplication::font(), before);
    QCOMPARE(laidOut.window.font().family(), QStringLiteral("Arial"));
    laidOut.pages->buildAll();
    QCOMPARE(QApplication::font(), before);
    QCOMPARE(laidOut.pages->timing.iIDHoldTO->font(), laidOut.window.font());
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &laidOut.window)
            QVERIFY2(other->font() == before,
                     qPrintable(other->objectName() + u' ' + other->font().toString() + u' ' +
                                before.toString()));
}

QTEST_MAIN(TestStartValues)
#include "tst_startvalues.moc"
