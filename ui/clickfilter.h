#pragma once

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include <functional>

// Gives a picture or label a Click event: a left-button press and release on the widget
// runs onClick. The filter belongs to the widget.
class ClickFilter : public QObject {
public:
    static void install(QWidget* widget, std::function<void()> onClick) {
        widget->installEventFilter(new ClickFilter(widget, std::move(onClick)));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonPress) {
            pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseButtonRelease && pressed_) {
            pressed_ = false;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton &&
                widget->rect().contains(mouse->position().toPoint()))
                onClick_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ClickFilter(QWidget* widget, std::function<void()> onClick)
        : QObject(widget), onClick_(std::move(onClick)) {}

    std::function<void()> onClick_;
    bool pressed_ = false;
};
