#include "ui/formfont.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

// QGuiApplication's, not QApplication's: QApplication would tell every widget of the change.
FormFontWhileBuilding::FormFontWhileBuilding(QWidget* root)
    : root_(root), applicationFont_(QGuiApplication::font()) {
    QGuiApplication::setFont(root->font());
    root->installEventFilter(this);
}

FormFontWhileBuilding::~FormFontWhileBuilding() {
    root_->removeEventFilter(this);
    QGuiApplication::setFont(applicationFont_);
    // A window made meanwhile (a menu) took the borrowed font, not its parent's: it settles its
    // font again from the one given back.
    QEvent fontChange(QEvent::ApplicationFontChange);
    for (QWidget* made : root_->findChildren<QWidget*>())
        if (made->isWindow())
            QCoreApplication::sendEvent(made, &fontChange);
}

bool FormFontWhileBuilding::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root_ && event->type() == QEvent::FontChange)
        QGuiApplication::setFont(root_->font());
    return false;
}
