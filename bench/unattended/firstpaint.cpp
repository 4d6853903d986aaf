// Loaded into a Qt program with LD_PRELOAD, ends it the moment its first window has been painted
// (the paint and the flush to the window system done), so that the process's wall time is the
// program's start to its first painted window. Loaded the same way into the bare window and into
// Tormelin, it compares the two starts without a line of either being changed. It ends the
// program with the status 42, so that a run that ended some other way is told apart.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace {

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow()) {
                m_seen = true;
                // Runs once the paint in progress has been flushed.
                QTimer::singleShot(0, [] { _exit(42); });
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

void watchForTheFirstPaint() {
    QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForTheFirstPaint)
