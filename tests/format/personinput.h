// What a person does on the window, as input events: clicking a tab, a check box or a
// field, choosing in a list with the keyboard, typing. A disabled control takes none of
// it, as on the screen.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace person {

// Shows the window and waits until it is active: focus changes need an active window.
inline bool showActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Brings the tab page that holds the control to the front by clicking its tab.
inline void showTabOf(QWidget* control) {
    for (QWidget* page = control; page && page->parentWidget(); page = page->parentWidget()) {
        auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
        const int index = tabs ? tabs->indexOf(page) : -1;
        if (index < 0)
            continue;
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
}

inline void click(QCheckBox* box) {
    showTabOf(box);
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect hit = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, hit.center());
}

inline void click(QWidget* control) {
    showTabOf(control);
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// Chooses in a list from the keyboard: Home goes to "NONE"; typed text goes to the first
// item that begins with it.
inline void choose(QComboBox* list, const QString& text) {
    showTabOf(list);
    list->setFocus(Qt::TabFocusReason);
    if (text.isEmpty())
        QTest::keyClick(list, Qt::Key_Home);
    else
        QTest::keyClicks(list, text);
}

// Clicks into a text field and types over its text.
inline void typeInto(QLineEdit* field, const QString& text) {
    click(field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}

} // namespace person
