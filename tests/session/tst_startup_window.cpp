// Loading and unloading the main window: what it shows at start, its place stored at exit,
// and the About box that must not outlive it.
#include "formfixture.h"
#include "ui/frmabout.h"

#include <QSettings>
#include <QTimer>
#include <QtTest>

class TestStartupWindow : public QObject {
    Q_OBJECT
private slots:
    void loadShowsVersionsAndDisablesGetId();
    void unloadStoresPositionInTwips();
    void unloadStoresNothingWhenMinimized();
    void leavingClosesAModelessAboutBox();
    void closingTheWindowClosesTheModalAboutBox();
};

void TestStartupWindow::loadShowsVersionsAndDisablesGetId() {
    FormFixture t;
    t.start(QStringLiteral("library 1 2 10\n") + SimulatorFixture::usbReader());
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Velcon Configuration Utility"));
    QCOMPARE(t.widgets().lblVersion->text(), QStringLiteral("4.4.1"));
    QCOMPARE(t.widgets().Text3->text(), QStringLiteral("1210"));
    QVERIFY(!t.widgets().Command1->isEnabled());
    QVERIFY(t.ui().sbStatusBar->isHidden());
    QCOMPARE(t.form().state.beforeFirstRead, true);
    QVERIFY(t.dialogs.shown().isEmpty());
}

void TestStartupWindow::unloadStoresPositionInTwips() {
    QSettings settings(QStringLiteral("Velcon"), QStringLiteral("Velcon Configuration Utility"));
    settings.clear();
    settings.sync();
    FormFixture t;
    t.start();
    t.window->show();
    t.window->setGeometry(100, 60, 640, 560);
    const QRect frame = t.window->frameGeometry();
    t.window->close();
    settings.sync();
    settings.beginGroup(QStringLiteral("Settings"));
    QCOMPARE(settings.value("MainLeft").toString(), QString::number(frame.x() * 15));
    QCOMPARE(settings.value("MainTop").toString(), QString::number(frame.y() * 15));
    QCOMPARE(settings.value("MainWidth").toString(), QString::number(frame.width() * 15));
    QCOMPARE(settings.value("MainHeight").toString(), QString::number(frame.height() * 15));
}

void TestStartupWindow::unloadStoresNothingWhenMinimized() {
    QSettings settings(QStringLiteral("Velcon"), QStringLiteral("Velcon Configuration Utility"));
    settings.clear();
    settings.sync();
    FormFixture t;
    t.start();
    t.window->showMinimized();
    QVERIFY(t.window->isMinimized());
    t.window->close();
    settings.sync();
    QVERIFY(settings.allKeys().isEmpty());
}

// The About box as the logo on the About tab opens it: without an owner and without
// waiting, so the main window stays usable. "Cancel" on the main window leaves, and the
// box must not outlive it.
void TestStartupWindow::leavingClosesAModelessAboutBox() {
    FormFixture t;
    t.start();
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    FrmAbout about;
    about.show();
    QVERIFY(about.isVisible());
    t.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    QVERIFY(t.person().clickButton(t.ui().CancelButton));
    QVERIFY(!t.window->isVisible());
    QVERIFY(!about.isVisible());
}

// Help > About waits in its own loop; a close of the main window from outside (the window
// system, a session ending) closes the box first, so that the program can end.
void TestStartupWindow::closingTheWindowClosesTheModalAboutBox() {
    FormFixture t;
    t.start();
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
    bool aboutSeen = false;
    bool aboutOutlivedTheWindow = false;
    int tries = 0;
    std::function<void()> closeWhenAboutIsOpen = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!qobject_cast<FrmAbout*>(modal)) {
            if (++tries < 1000)
                QTimer::singleShot(0, closeWhenAboutIsOpen);
            return;
        }
        aboutSeen = true;
        t.window->close();
        aboutOutlivedTheWindow = modal->isVisible();
        modal->close(); // never leave the test waiting in the box's loop
    };
    QTimer::singleShot(0, closeWhenAboutIsOpen);
    QVERIFY(t.person().menu(Qt::Key_H, Qt::Key_A));
    QVERIFY(aboutSeen);
    QVERIFY(!aboutOutlivedTheWindow);
    QVERIFY(!t.window->isVisible());
}

QTEST_MAIN(TestStartupWindow)
#include "tst_startup_window.moc"
