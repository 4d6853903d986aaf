#include "ui/frmmain_layout.h"

#include "ui/makerweb.h"
#include "ui/pictures.h"
#include "ui/typinglimit.h"
#include "ui_frmmain.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaEnum>
#include <QPalette>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include <initializer_list>
#include <utility>

namespace {

// The window's client area below menu and toolbar: 9372 twips wide, and deep enough to show
// the strip below the tabs down to the card view field (bottom at 7815 twips, 499 px below
// the toolbar) with a small margin. The holder fields placed from 8400 twips on stay below.
constexpr int kClientWidth = 625;
constexpr int kClientHeight = 506;

// Replaces the anonymous separators of a menu, in order, by separator actions with names.
void nameSeparators(QMainWindow* window, QMenu* menu, std::initializer_list<const char*> names) {
    auto name = names.begin();
    const QList<QAction*> actions = menu->actions();
    for (QAction* old : actions) {
        if (!old->isSeparator() || name == names.end())
            continue;
        auto* bar = new QAction(window);
        bar->setObjectName(QString::fromLatin1(*name++));
        bar->setSeparator(true);
        menu->insertAction(old, bar);
        menu->removeAction(old);
        if (old->parent() == menu)
            delete old;
    }
}

void setUpToolbar(QMainWindow* window, Ui::frmMain& ui) {
    // A slim strip: the buttons alone, without the style's margins above and below them.
    ui.tbToolBar->layout()->setContentsMargins(2, 0, 2, 0);

    auto* images = new ImageList(window);
    images->setObjectName(QStringLiteral("imlToolbarIcons"));
    images->add(QStringLiteral("Open"), pictureIcon(Picture::Open));
    images->add(QStringLiteral("Save"), pictureIcon(Picture::Save));

    const std::pair<QAction*, QString> buttons[] = {{ui.tbToolBarOpen, QStringLiteral("Open")},
                                                    {ui.tbToolBarSave, QStringLiteral("Save")}};
    for (const auto& [action, key] : buttons) {
        action->setProperty(kToolbarKeyProperty, key);
        action->setIcon(images->icon(key));
    }
}

// Three panels: the text "Status", the date and the time.
void setUpStatusBar(Ui::frmMain& ui) {
    QStatusBar* bar = ui.sbStatusBar;
    auto* status = new QLabel(QStringLiteral("Status"), bar);
    status->setObjectName(QStringLiteral("sbStatusBarStatus"));
    auto* date = new QLabel(bar);
    date->setObjectName(QStringLiteral("sbStatusBarDate"));
    auto* time = new QLabel(bar);
    time->setObjectName(QStringLiteral("sbStatusBarTime"));
    bar->addWidget(status, 1);
    bar->addPermanentWidget(date);
    bar->addPermanentWidget(time);

    auto refresh = [date, time] {
        const QDateTime now = QDateTime::currentDateTime();
        date->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
        time->setText(QLocale().toString(now.time(), QLocale::ShortFormat));
    };
    refresh();
    auto* clock = new QTimer(bar);
    clock->setObjectName(QStringLiteral("sbStatusBarClock"));
    QObject::connect(clock, &QTimer::timeout, bar, refresh);
    clock->start(1000);
}

// The maximum lengths of the .ui file limit what a person types; the program's own texts
// stay whole (a reader may hold "-10" in a field of two characters).
void limitTypingOnly(QMainWindow* window) {
    const QList<QLineEdit*> fields = window->findChildren<QLineEdit*>();
    for (QLineEdit* field : fields) {
        if (qobject_cast<QComboBox*>(field->parentWidget()))
            continue;
        constexpr int kUnlimited = 32767; // QLineEdit's own maximum length
        const int limit = field->maxLength();
        if (limit >= kUnlimited)
            continue;
        field->setMaxLength(kUnlimited);
        TypingLimit::install(field, limit);
    }
}

// Lists show about 20 items with a scroll bar rather than filling the screen with 133
// keystrokes; a typed text selects the item of exactly that text and never adds one. The
// pop-ups themselves are made when first opened, under the list style.
void setUpLists(QMainWindow* window) {
    constexpr int kVisibleItems = 20;
    const QList<QComboBox*> lists = window->findChildren<QComboBox*>();
    for (QComboBox* list : lists) {
        list->setMaxVisibleItems(kVisibleItems);
        if (!list->isEditable())
            continue;
        list->setInsertPolicy(QComboBox::NoInsert);
        // The toolkit's own completer would finish a typed "a" as "ACK Acknowledgment" and
        // match on Return without regard to case; "a" and "A" are different characters.
        list->setCompleter(nullptr);
        // A typed text that names no item gives way to the selected item's text again, so
        // that the box never shows a value it does not hold.
        QObject::connect(list->lineEdit(), &QLineEdit::editingFinished, list, [list] {
            if (list->findText(list->currentText()) < 0)
                list->setEditText(list->itemText(list->currentIndex()));
        });
    }
}

// The colour named by a widget's text colour: a role of its palette ("Highlight") or a colour
// ("#c00000"); invalid for neither.
QColor namedColour(const QWidget* widget, const QString& name) {
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    bool isRole = false;
    const int role = roles.keyToValue(name.toLatin1().constData(), &isRole);
    if (isRole)
        return widget->palette().color(QPalette::Active, static_cast<QPalette::ColorRole>(role));
    return QColor(name);
}

// Widgets drawn in a colour of their own name it in the textColour property; the colour goes
// into their palette, enabled and disabled alike.
void colourTexts(QMainWindow* window) {
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        const QVariant name = widget->property(kTextColourProperty);
        if (!name.isValid())
            continue;
        const QColor colour = namedColour(widget, name.toString());
        if (!colour.isValid())
            continue;
        QPalette palette = widget->palette();
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (QPalette::ColorRole role :
                 {widget->foregroundRole(), QPalette::WindowText, QPalette::Text})
                palette.setColor(group, role, colour);
        widget->setPalette(palette);
    }
}

} // namespace

void completeFrmMainLayout(QMainWindow* window, Ui::frmMain& ui) {
    window->setWindowIcon(pictureIcon(Picture::App));
    ui.Image2->setPixmap(picture(Picture::Logo));
    ui.Image1->setPixmap(picture(Picture::Banner));

    nameSeparators(window, ui.mnuFile, {"mnuFileBar0", "mnuFileBar5"});
    nameSeparators(window, ui.mnuHelp, {"mnuHelpBar0"});
    if (auto* bar5 = window->findChild<QAction*>(QStringLiteral("mnuFileBar5")))
        bar5->setVisible(false);

    setUpToolbar(window, ui);
    setUpStatusBar(ui);
    colourTexts(window);

    QFont tabFont = ui.SSTab1->tabBar()->font();
    tabFont.setFamily(QStringLiteral("Arial"));
    ui.SSTab1->tabBar()->setFont(tabFont);
    ui.SSTab1->setCurrentIndex(0);

    // The captions hold "%1" where the maker's web address goes.
    const QString web = QString::fromLatin1(kMakerWebAddress);
    for (QLabel* label : {ui.Label42, ui.Label40, ui.Label36})
        label->setText(label->text().arg(web));

    // Holder fields marked invisible, and the three labels parked under the toolbar.
    for (QLineEdit* holder : {ui.iLeadChr2, ui.iLeadChrCnt, ui.iCrdGnChr0, ui.iCrdGnChr1,
                              ui.iBitStrmTO, ui.iELDelim, ui.iFACIDDelim})
        holder->hide();
    // No one is meant to edit a holder: neither the invisible ones nor those placed below the
    // window take the focus, so the Tab key never walks into codes nobody can see.
    for (QWidget* holder : std::initializer_list<QWidget*>{
             ui.iLeadChr0, ui.iLeadChr1, ui.iLeadChr2, ui.iLeadChrCnt, ui.iTrailChr0, ui.iTrailChr1,
             ui.iTrailChr2, ui.iTrailChrCnt, ui.iTPCfgFlg3, ui.bSndSFON, ui.bSndSFID, ui.iCrdGnChr0,
             ui.iCrdGnChr1, ui.iBitStrmTO, ui.iELDelim, ui.iFACIDDelim})
        holder->setFocusPolicy(Qt::NoFocus);
    limitTypingOnly(window);
    setUpLists(window);
    for (QLabel* parked : {ui.Label31, ui.Label17, ui.Label51}) {
        parked->lower();
        parked->hide();
    }

    if (!window->findChild<QObject*>(QStringLiteral("Quorvex1"))) {
        auto* placeholder = new QWidget(ui.centralwidget);
        placeholder->setObjectName(QStringLiteral("Quorvex1"));
        placeholder->hide();
    }

    // Sizable, with minimize and close buttons but no maximize button.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    window->resize(kClientWidth, window->menuBar()->sizeHint().height() +
                                     ui.tbToolBar->sizeHint().height() + kClientHeight);
}
