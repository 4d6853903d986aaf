#include "ui/frmmain_layout.h"

#include "ui/accessibility.h"
#include "ui/makerweb.h"
#include "ui/pictures.h"
#include "ui/programstyle.h"
#include "ui/tabpages.h"
#include "ui/typinglimit.h"
#include "ui_frmmain.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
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

// The hidden holder fields: those the form's model hides and those placed below the client
// area.
QList<QWidget*> holderFields(const Ui::frmMain& ui) {
    return {ui.iLeadChr0,  ui.iLeadChr1,  ui.iLeadChr2,  ui.iLeadChrCnt,
            ui.iTrailChr0, ui.iTrailChr1, ui.iTrailChr2, ui.iTrailChrCnt,
            ui.iTPCfgFlg3, ui.bSndSFON,   ui.bSndSFID,   ui.iCrdGnChr0,
            ui.iCrdGnChr1, ui.iBitStrmTO, ui.iELDelim,   ui.iFACIDDelim};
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
void limitTypingOnly(QWidget* window) {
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
// keystrokes. The pop-ups themselves are made when first opened, under the list style. (Which
// lists take typed text is the form's model's to say: the binder makes them editable.)
void setUpLists(QWidget* window) {
    constexpr int kVisibleItems = 20;
    const QList<QComboBox*> lists = window->findChildren<QComboBox*>();
    for (QComboBox* list : lists)
        list->setMaxVisibleItems(kVisibleItems);
}

// The colour of a tab page as the style draws it: pages are lighter than the window in light
// palettes and may be darker in dark ones. Drawn once for each palette.
QColor tabPageColour(QTabWidget* tabs) {
    static QHash<qint64, QColor> drawn;
    const qint64 palette = tabs->palette().cacheKey();
    if (const auto found = drawn.constFind(palette); found != drawn.cend())
        return *found;
    QImage page(16, 16, QImage::Format_RGB32);
    page.fill(tabs->palette().color(QPalette::Window));
    QStyleOptionTabWidgetFrame option;
    option.initFrom(tabs);
    option.rect = page.rect();
    QPainter painter(&page);
    tabs->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, tabs);
    painter.end();
    return drawn[palette] = page.pixelColor(page.rect().center());
}

// The hatch behind "Force data to length" stands back from the caption over it.
void standHatchBack(Ui::tabKeystrokes& page) {
    const QColor caption = page.bFixLenDsp->palette().color(QPalette::WindowText);
    QPalette hatch = page.Shape10->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QBrush brush = hatch.brush(group, QPalette::Window);
        brush.setColor(readableColour(brush.color(), caption, kReadableContrast));
        hatch.setBrush(group, QPalette::Window, brush);
    }
    page.Shape10->setPalette(hatch);
}

// What a screen reader is offered beyond the captions and the labels' buddies of the .ui: the
// tab list kept current, and nothing of what no one is meant to see. Done when assistive
// technology is on.
void describeForAssistiveTechnology(Ui::frmMain& ui) {
    announceCurrentTab(ui.SSTab1);
    for (QWidget* hidden : holderFields(ui))
        keepFromAssistiveTechnology(hidden);
    for (QWidget* parked : std::initializer_list<QWidget*>{ui.Label31, ui.Label17, ui.Label51})
        keepFromAssistiveTechnology(parked);
}

// The lists that share a caption, named in their words for a screen reader.
void nameKeystrokeLists(Ui::tabKeystrokes& page) {
    nameList(page.Combo4, QStringLiteral("Second pre-character"));
    nameList(page.Combo7, QStringLiteral("Third pre-character"));
    nameList(page.Combo9, QStringLiteral("Second post-character"));
    nameList(page.Combo10, QStringLiteral("Third post-character"));
}

// The captions hold "%1" where the maker's web address goes.
void showMakerWebAddress(std::initializer_list<QLabel*> labels) {
    const QString web = QString::fromLatin1(kMakerWebAddress);
    for (QLabel* label : labels)
        label->setText(label->text().arg(web));
}

} // namespace

void completeFrmMainLayout(QMainWindow* window, Ui::frmMain& ui) {
    window->setWindowIcon(pictureIcon(Picture::App));

    nameSeparators(window, ui.mnuFile, {"mnuFileBar0", "mnuFileBar5"});
    nameSeparators(window, ui.mnuHelp, {"mnuHelpBar0"});
    if (auto* bar5 = window->findChild<QAction*>(QStringLiteral("mnuFileBar5")))
        bar5->setVisible(false);

    setUpToolbar(window, ui);
    setUpStatusBar(ui);

    QFont tabFont = ui.SSTab1->tabBar()->font();
    tabFont.setFamily(QStringLiteral("Arial"));
    ui.SSTab1->tabBar()->setFont(tabFont);
    ui.SSTab1->setCurrentIndex(0);

    // No one is meant to edit a holder: neither the invisible ones nor those placed below the
    // window take the focus, so the Tab key never walks into codes nobody can see.
    for (QWidget* holder : holderFields(ui))
        holder->setFocusPolicy(Qt::NoFocus);
    limitTypingOnly(window);
    setUpLists(window);
    // The three labels parked under the toolbar.
    for (QLabel* parked : {ui.Label31, ui.Label17, ui.Label51}) {
        parked->lower();
        parked->hide();
    }

    QPointer<QWidget> placeholder;
    if (!window->findChild<QObject*>(QStringLiteral("Quorvex1"))) {
        placeholder = new QWidget(ui.centralwidget);
        placeholder->setObjectName(QStringLiteral("Quorvex1"));
        placeholder->hide();
    }
    whenAssistiveTechnologyIsOn(window, [&ui, placeholder] {
        describeForAssistiveTechnology(ui);
        if (placeholder)
            keepFromAssistiveTechnology(placeholder);
    });

    // Sizable, with minimize and close buttons but no maximize button.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    window->resize(kClientWidth, window->menuBar()->sizeHint().height() +
                                     ui.tbToolBar->sizeHint().height() + kClientHeight);
}

void completeTabPage(TabPages& pages, QWidget* page) {
    limitTypingOnly(page);
    setUpLists(page);
    if (page->isAncestorOf(pages.keystrokes.Combo4)) {
        whenAssistiveTechnologyIsOn(page, [&pages] { nameKeystrokeLists(pages.keystrokes); });
    } else if (page->isAncestorOf(pages.cardFormats.Label42)) {
        showMakerWebAddress({pages.cardFormats.Label42});
    } else if (page->isAncestorOf(pages.about.Image1)) {
        showPicture(pages.about.Image2, Picture::Logo);
        showPicture(pages.about.Image1, Picture::Banner);
        showMakerWebAddress({pages.about.Label40, pages.about.Label36});
    }
}

// Widgets drawn in a colour of their own name it in the textColour property; the colour goes
// into their palette, enabled and disabled alike. A caption's colour stays as described where
// the palette in use gives it contrast enough to read against the window or tab page behind it,
// and is made lighter or darker in its own hue only as far as it needs to (shapes and lines
// keep theirs).
void colourCaptions(QWidget* within, QTabWidget* tabs, TabPages& pages) {
    const QList<QWidget*> widgets = within->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        QColor colour = namedTextColour(widget);
        if (!colour.isValid())
            continue;
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)) {
            const QColor behind = tabs->isAncestorOf(widget)
                                      ? tabPageColour(tabs)
                                      : widget->parentWidget()->palette().color(QPalette::Window);
            colour = readableColour(colour, behind, kReadableContrast);
        }
        setTextColour(widget, colour);
    }
    if (within->isAncestorOf(pages.keystrokes.Shape10))
        standHatchBack(pages.keystrokes);
}
