// Preloaded into the real program (LD_PRELOAD), plays a technician at its window: once the main
// window is shown it ticks "Auto-Connect", clicks "GET ID" and writes what the card fields show,
// one line each (Text2, Text4, Text5, Text6), to the file named by GETID_PERSON_REPORT; then the
// program ends. The program's own code is not linked in: only its window is used, by its
// controls' names, so the run is the installed program's own, Quorvex included.
#include "fixture/persondriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

template <typename T> T* control(QMainWindow& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
}

void reportCardFields(QMainWindow& window) {
    QFile report(qEnvironmentVariable("GETID_PERSON_REPORT"));
    if (!report.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    for (const char* name : {"Text2", "Text4", "Text5", "Text6"})
        if (const QLineEdit* field = control<QLineEdit>(window, name))
            report.write(field->text().toUtf8() + '\n');
}

// A tab page's controls are made when the tab first comes to the front: the person looks at
// each tab once, then goes back to the first.
bool lookAtEveryTab(QMainWindow& window, PersonDriver& person) {
    auto* tabs = control<QTabWidget>(window, "SSTab1");
    if (!tabs)
        return false;
    for (int i = 0; i < tabs->count(); ++i)
        if (!person.clickTab(tabs, i))
            return false;
    return person.clickTab(tabs, 0);
}

bool clickGetId(QMainWindow& window) {
    PersonDriver person(window);
    if (!person.show() || !lookAtEveryTab(window, person))
        return false;
    auto* connect = control<QCheckBox>(window, "CheckCnct");
    auto* getIdButton = control<QPushButton>(window, "Command1");
    return connect && person.clickBox(connect) && connect->isChecked() && getIdButton &&
           person.clickButton(getIdButton);
}

void getId(QMainWindow& window) {
    if (clickGetId(window))
        reportCardFields(window);
    QCoreApplication::exit(0);
}

class WaitForTheWindow : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || m_started)
            return false;
        auto* window = qobject_cast<QMainWindow*>(watched);
        if (!window || window->objectName() != QLatin1String("frmMain"))
            return false;
        m_started = true;
        // Once the program's own start, shown window included, is over.
        QTimer::singleShot(0, window, [window] { getId(*window); });
        return false;
    }

private:
    bool m_started = false;
};

void watchForTheWindow() {
    QCoreApplication* app = QCoreApplication::instance();
    auto* filter = new WaitForTheWindow;
    filter->setParent(app); // gone with the application: no leak to report
    app->installEventFilter(filter);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForTheWindow)
