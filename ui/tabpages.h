#pragma once

#include "ui_tababout.h"
#include "ui_tabadvanced.h"
#include "ui_tabcardformats.h"
#include "ui_tabkeystrokes.h"
#include "ui_tabtiming.h"

#include <QList>
#include <QObject>

#include <functional>

class QString;
class QTabWidget;
class QWidget;

// The main window's tab pages other than the one shown at start, each laid out in a form of its
// own (ui/pages/): a page's widgets are made when its tab first comes to the front, so a window
// that never shows a page never pays for it. Until then the page is an empty widget under its
// tab, which keeps its caption.
class TabPages : public QObject {
public:
    explicit TabPages(QTabWidget* tabs);

    // Runs after the widgets of a page are made, before the page is drawn.
    void whenBuilt(std::function<void(QWidget* page)> completePage);
    // Makes the page's widgets now, unless they are made already.
    void build(QWidget* page);
    void buildAll();
    bool isBuilt(const QWidget* page) const;
    // The page, not made yet, that will hold the widget of this name; null for none.
    QWidget* unbuiltPageOf(const QString& name) const;

    // Each page's widgets, once it is made; null until then.
    Ui::tabKeystrokes keystrokes{};
    Ui::tabAdvanced advanced{};
    Ui::tabTiming timing{};
    Ui::tabCardFormats cardFormats{};
    Ui::tabAbout about{};

private:
    // Ui::...::setupUi for the page; in frmmain_form.cpp.
    void setUp(QWidget* page);
    // The page's widgets take their place in the window's focus chain right after the page, as
    // if made with the window. lastBefore: the end of the chain before the page was made.
    static void placeInFocusChain(QWidget* page, QWidget* lastBefore);

    QTabWidget* tabs_;
    QList<const QWidget*> built_;
    std::function<void(QWidget*)> completePage_;
};
