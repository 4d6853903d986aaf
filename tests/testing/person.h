// A person at the shown main window: brings a control's tab page forward by clicking its tab,
// then clicks it or types into it. Each returns false, with a warning saying why, when a person
// could not do it (the control hidden or disabled).
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace person {

inline bool bringForward(QWidget* control) {
    for (QWidget* w = control; w; w = w->parentWidget()) {
        auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget()
                                                                 : nullptr);
        if (!tabs)
            continue;
        const int index = tabs->indexOf(w);
        if (index < 0 || tabs->currentIndex() == index)
            continue;
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    return true;
}

inline bool reachable(QWidget* control) {
    bringForward(control);
    if (!control->isVisible()) {
        qWarning("%s is not visible", qPrintable(control->objectName()));
        return false;
    }
    if (!control->isEnabled()) {
        qWarning("%s is disabled", qPrintable(control->objectName()));
        return false;
    }
    return true;
}

// A check box is clicked on its indicator, a button in its middle.
inline bool click(QAbstractButton* button) {
    if (!reachable(button))
        return false;
    QPoint where = button->rect().center();
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
        QStyleOptionButton option;
        option.initFrom(box);
        where = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, where);
    return true;
}

// Clicks into the field, selects what it holds and types text over it (an empty text
// deletes it).
inline bool type(QLineEdit* field, const QString& text) {
    if (!reachable(field))
        return false;
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
    return true;
}

// Clicks into the field and types text after what it holds.
inline bool typeAtEnd(QLineEdit* field, const QString& text) {
    if (!reachable(field))
        return false;
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, text);
    return true;
}

} // namespace person
