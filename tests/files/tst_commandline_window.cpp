// The unattended run started by the window's first show or activation, as the window
// system delivers them.
#include "commandlinesupport.h"
#include "e2e/hwgfile.h"
#include "formfixture.h"

#include <QtTest>

namespace {

using Status = CommandLine::ExitStatus;

// A window system that never activates the window (a Wayland compositor may refuse).
class RefusedActivation : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowActivate;
    }
};

// Lets the event loop run what the show queued.
void runPendingEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestCommandLineWindow : public QObject {
    Q_OBJECT
private slots:
    void activateRunsOnceAndEnds();
    void firstShowStartsTheRun_data();
    void firstShowStartsTheRun();
    void wrongArgumentsAtFirstShowAskOnce();
};

void TestCommandLineWindow::activateRunsOnceAndEnds() {
    FormFixture t;
    const QString file = t.dir() + "/reader.hwg";
    QVERIFY(writeHwgFile(file, hwgFile()));
    t.start(plainReader(), {}, {file});
    Ends ends;
    ends.watch(t.form());
    t.window->show();
    t.form().commandLine.windowActivated();
    t.form().commandLine.windowActivated(); // activated again while ending: nothing more
    QCOMPARE(ends.statuses, QList<int>{Status::Configured});
    QVERIFY(t.window->isMinimized());
    QCOMPARE(t.sim.callNames().count(QStringLiteral("WriteCfg")), 1);
    QCOMPARE(t.sim.storedRecord(0, "TimeParms")[1], 1234);
    // The run shows the first tab alone: no other page was made for it.
    QTabWidget* tabs = t.ui().SSTab1;
    for (int i = 1; i < tabs->count(); ++i)
        QVERIFY2(!t.window->pages().isBuilt(tabs->widget(i)),
                 qPrintable(tabs->widget(i)->objectName()));
}

void TestCommandLineWindow::firstShowStartsTheRun_data() {
    QTest::addColumn<bool>("activationRefused");
    QTest::newRow("window never activated") << true;
    QTest::newRow("window activated as well") << false;
}

// The run starts from the first show or the first activation, whichever comes first, and
// only once.
void TestCommandLineWindow::firstShowStartsTheRun() {
    QFETCH(bool, activationRefused);
    FormFixture t;
    const QString file = t.dir() + "/reader.hwg";
    QVERIFY(writeHwgFile(file, hwgFile()));
    t.start(plainReader(), {}, {file});
    Ends ends;
    ends.watch(t.form());
    RefusedActivation refusal;
    if (activationRefused)
        t.window->installEventFilter(&refusal);
    t.window->show();
    runPendingEvents();
    if (!activationRefused) {
        t.window->activateWindow();
        runPendingEvents();
        t.form().commandLine.windowActivated();
    }
    t.window->showNormal();
    runPendingEvents();
    QCOMPARE(ends.statuses, QList<int>{Status::Configured});
    QCOMPARE(t.sim.callNames().count(QStringLiteral("USBConnect")), 1);
    QCOMPARE(t.sim.callNames().count(QStringLiteral("WriteCfg")), 1);
    QCOMPARE(t.sim.storedRecord(0, "TimeParms")[1], 1234);
}

void TestCommandLineWindow::wrongArgumentsAtFirstShowAskOnce() {
    FormFixture t;
    t.start(plainReader(), {}, {"my", "reader.hwg"});
    Ends ends;
    ends.watch(t.form());
    t.window->show();
    runPendingEvents();
    t.form().commandLine.windowActivated();
    QCOMPARE(ends.statuses, QList<int>{Status::WrongArguments});
    QCOMPARE(t.dialogs.texts(), QStringList{"Wrong number of arguments, only 1 accepted"});
}

QTEST_MAIN(TestCommandLineWindow)
#include "tst_commandline_window.moc"
