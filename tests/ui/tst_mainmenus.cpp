// The Help menu, the About box opened from the logo, System Info and the keyboard shortcuts,
// driven by clicks and keys on the shown window.
#include "e2e/hwgfile.h"
#include "formfixture.h"
#include "ui/frmabout.h"

#include <QMenuBar>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

void startShown(FormFixture& t) {
    t.start();
    t.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.window.get()));
    t.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
}

void activateMainWindow(FormFixture& t) {
    t.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
}

void clickAboutTabLogo(FormFixture& t) {
    QTabBar* tabs = t.ui().SSTab1->tabBar();
    const int aboutTab = t.ui().SSTab1->indexOf(t.ui().tabAbout);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(aboutTab).center());
    QVERIFY(t.widgets().Image2->isVisible());
    QTest::mouseClick(t.widgets().Image2, Qt::LeftButton);
}

QList<FrmAbout*> openAboutBoxes() {
    QList<FrmAbout*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<FrmAbout*>(widget); box && box->isVisible())
            boxes << box;
    return boxes;
}

// Picks a menu item with the mouse: the menu's title in the menu bar, then the item.
void pickMenuItem(FormFixture& t, QMenu* menu, QAction* item) {
    QMenuBar* bar = t.window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// A modal box would wait for a person: whatever modal window opens is noted and closed.
class ModalWatch {
public:
    ModalWatch() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen_ << modal;
                owners_ << modal->parentWidget();
                modal->close();
            }
        });
        timer_.start(0);
    }
    const QList<QPointer<QWidget>>& seen() const { return seen_; }
    const QList<QWidget*>& owners() const { return owners_; }

private:
    QTimer timer_;
    QList<QPointer<QWidget>> seen_;
    QList<QWidget*> owners_;
};

// A temporary PATH that holds only the named fake programs; each writes its name to the
// file in SYSINFO_STARTED when started. A name that begins with "!" is a file of that name
// that is not executable; "?", an executable whose interpreter does not exist.
class FakePrograms {
public:
    explicit FakePrograms(const QStringList& names, const QString& desktop)
        : oldPath_(qgetenv("PATH")), oldDesktop_(qgetenv("XDG_CURRENT_DESKTOP")) {
        for (QString name : names) {
            const bool executable = !name.startsWith(u'!');
            const QByteArray shell = name.startsWith(u'?') ? "/nonexistent/sh" : "/bin/sh";
            name.remove(u'!').remove(u'?');
            QFile script(dir_.filePath(name));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!" + shell + "\necho \"${0##*/}\" >> \"$SYSINFO_STARTED\"\n");
            script.close();
            if (executable)
                script.setPermissions(script.permissions() | QFile::ExeOwner);
        }
        qputenv("PATH", dir_.path().toLocal8Bit());
        qputenv("XDG_CURRENT_DESKTOP", desktop.toLocal8Bit());
        qputenv("SYSINFO_STARTED", startedFile().toLocal8Bit());
    }
    ~FakePrograms() {
        qputenv("PATH", oldPath_);
        qputenv("XDG_CURRENT_DESKTOP", oldDesktop_);
        qunsetenv("SYSINFO_STARTED");
    }
    QString startedFile() const { return dir_.filePath(QStringLiteral("started.txt")); }
    QString started() const {
        QFile file(startedFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed()
                                              : QString();
    }

private:
    QTemporaryDir dir_;
    QByteArray oldPath_;
    QByteArray oldDesktop_;
};

} // namespace

class TestMainMenus : public QObject {
    Q_OBJECT
private slots:
    void logoOpensAboutWithoutOwner();
    void secondLogoClickRaisesTheSameBox();
    void helpAboutRaisesTheBoxFromTheLogo();
    void helpAboutIsModalOnTheWindow();
    void helpContentsByF1();
    void systemInfo_data();
    void systemInfo();
    void systemInfoSaysWhereTheCallsAreRecorded();
    void ctrlSSavesDefaultFile();
    void ctrlShiftSSavesAs();
    void ctrlOOpensAFile();
    void ctrlQLeaves();
};

void TestMainMenus::logoOpensAboutWithoutOwner() {
    FormFixture t;
    startShown(t);
    clickAboutTabLogo(t);
    const QList<FrmAbout*> boxes = openAboutBoxes();
    QCOMPARE(boxes.size(), 1);
    FrmAbout* box = boxes.first();
    QCOMPARE(box->parentWidget(), nullptr);
    QVERIFY(!box->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // A tool window: kept out of the task bar.
    QCOMPARE(box->windowType(), Qt::Tool);
    QCOMPARE(box->ui.lblVersion->text(), QStringLiteral("Version 4.4.1"));

    // The main window goes on taking commands while the box is open.
    activateMainWindow(t);
    QTest::keyClick(t.window.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(t.dir() + "/Default.hwg"));
    QVERIFY(box->isVisible());

    QTest::mouseClick(box->ui.cmdOK, Qt::LeftButton);
    QVERIFY(openAboutBoxes().isEmpty());
    QVERIFY(t.dialogs.shown().isEmpty());
}

void TestMainMenus::secondLogoClickRaisesTheSameBox() {
    FormFixture t;
    startShown(t);
    clickAboutTabLogo(t);
    QCOMPARE(openAboutBoxes().size(), 1);
    QPointer<FrmAbout> first = openAboutBoxes().first();
    QVERIFY(QTest::qWaitForWindowActive(first.data()));

    activateMainWindow(t);
    QTest::mouseClick(t.widgets().Image2, Qt::LeftButton);
    QCOMPARE(openAboutBoxes(), QList<FrmAbout*>{first.data()});
    QVERIFY(QTest::qWaitForWindowActive(first.data()));

    // Once closed, the logo opens a fresh box.
    first->close();
    activateMainWindow(t);
    QTest::mouseClick(t.widgets().Image2, Qt::LeftButton);
    QCOMPARE(openAboutBoxes().size(), 1);
}

void TestMainMenus::helpAboutRaisesTheBoxFromTheLogo() {
    FormFixture t;
    startShown(t);
    clickAboutTabLogo(t);
    QCOMPARE(openAboutBoxes().size(), 1);
    FrmAbout* box = openAboutBoxes().first();

    activateMainWindow(t);
    ModalWatch modal;
    pickMenuItem(t, t.ui().mnuHelp, t.ui().mnuHelpAbout);
    QVERIFY(QTest::qWaitForWindowActive(box));
    QCOMPARE(openAboutBoxes(), QList<FrmAbout*>{box});
    QVERIFY(modal.seen().isEmpty());
}

void TestMainMenus::helpAboutIsModalOnTheWindow() {
    FormFixture t;
    startShown(t);
    ModalWatch modal;
    pickMenuItem(t, t.ui().mnuHelp, t.ui().mnuHelpAbout);
    QCOMPARE(modal.owners().size(), 1);
    QCOMPARE(modal.owners().first(), t.window.get());
    // Each showing is loaded afresh and unloaded when closed.
    QTRY_VERIFY(modal.seen().first().isNull());
    QVERIFY(openAboutBoxes().isEmpty());
}

void TestMainMenus::helpContentsByF1() {
    FormFixture t;
    startShown(t);
    QTest::keyClick(t.window.get(), Qt::Key_F1);
    QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("Please review the VelconUSB.pdf.")});
    QCOMPARE(t.dialogs.titles(), QStringList{t.window->windowTitle()});
}

void TestMainMenus::systemInfo_data() {
    QTest::addColumn<QStringList>("onPath");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("started"); // empty: nothing starts, the box says so

    QTest::newRow("none") << QStringList{} << "GNOME"
                          << "";
    QTest::newRow("the desktop's monitor") << QStringList{"gnome-system-monitor"} << "GNOME"
                                           << "gnome-system-monitor";
    QTest::newRow("the running desktop's first")
        << QStringList{"gnome-system-monitor", "xfce4-taskmanager"} << "XFCE"
        << "xfce4-taskmanager";
    QTest::newRow("desktop named in a list")
        << QStringList{"gnome-system-monitor", "plasma-systemmonitor"} << "ubuntu:KDE"
        << "plasma-systemmonitor";
    QTest::newRow("a profiler before a monitor")
        << QStringList{"gnome-system-monitor", "hardinfo"} << "GNOME"
        << "hardinfo";
    QTest::newRow("another desktop's when the running one has none")
        << QStringList{"mate-system-monitor"} << "GNOME"
        << "mate-system-monitor";
    QTest::newRow("no desktop known") << QStringList{"lxtask"} << ""
                                      << "lxtask";
    QTest::newRow("a file that cannot run") << QStringList{"!gnome-system-monitor"} << "GNOME"
                                            << "";
    QTest::newRow("a program that fails to start")
        << QStringList{"?gnome-system-monitor"} << "GNOME"
        << "";
}

void TestMainMenus::systemInfo() {
    QFETCH(QStringList, onPath);
    QFETCH(QString, desktop);
    QFETCH(QString, started);
    FormFixture t;
    startShown(t);
    clickAboutTabLogo(t);
    QCOMPARE(openAboutBoxes().size(), 1);
    FrmAbout* box = openAboutBoxes().first();

    FakePrograms programs(onPath, desktop);
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(box->ui.cmdSysInfo, Qt::LeftButton);
    if (started.isEmpty()) {
        QCOMPARE(t.dialogs.texts(), QStringList{kUnavailable});
        QCOMPARE(t.dialogs.shown().first().box.buttons, Messages::Ok);
        QVERIFY(programs.started().isEmpty());
    } else {
        QVERIFY(t.dialogs.shown().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(programs.started(), started, 30000);
    }
    QVERIFY(box->isVisible());
}

// A window started with TORMELIN_RECORD records its calls there, and System Info says so
// before anything else.
void TestMainMenus::systemInfoSaysWhereTheCallsAreRecorded() {
    FormFixture t;
    const QString recording = t.dir() + "/calls.jsonl";
    qputenv("TORMELIN_RECORD", QFile::encodeName(recording));
    const auto unset = qScopeGuard([] { qunsetenv("TORMELIN_RECORD"); });
    startShown(t);
    clickAboutTabLogo(t);
    QCOMPARE(openAboutBoxes().size(), 1);
    FakePrograms programs({}, "GNOME");
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(openAboutBoxes().first()->ui.cmdSysInfo, Qt::LeftButton);
    QCOMPARE(t.dialogs.texts(),
             (QStringList{"The reader library's calls are being recorded in " + recording + ".",
                          kUnavailable}));
    QFile file(recording);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readLine().startsWith(R"({"recording": 1, "program": )"));
    QVERIFY(file.readLine().contains(R"("call": "GetLibVersion")"));
}

void TestMainMenus::ctrlSSavesDefaultFile() {
    FormFixture t;
    startShown(t);
    QTest::keyClick(t.window.get(), Qt::Key_S, Qt::ControlModifier);
    QFile saved(t.dir() + "/Default.hwg");
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll().count("\r\n"), 47);
    QVERIFY(t.dialogs.fileDialogTitles().isEmpty());
}

void TestMainMenus::ctrlShiftSSavesAs() {
    FormFixture t;
    startShown(t);
    const QString path = t.dir() + "/chosen.hwg";
    t.dialogs.chooseFile(path);
    QTest::keyClick(t.window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(t.dialogs.fileDialogTitles(), QStringList{QStringLiteral("Save As")});
    QVERIFY(QFile::exists(path));
    QVERIFY(!QFile::exists(t.dir() + "/Default.hwg"));
}

// What Ctrl+O loads, Ctrl+S writes back line for line.
void TestMainMenus::ctrlOOpensAFile() {
    FormFixture t;
    startShown(t);
    const QString path = t.dir() + "/reader.hwg";
    const QByteArray content = hwgFile({{19, "\"1500\""}});
    QVERIFY(writeHwgFile(path, content));
    t.dialogs.chooseFile(path);
    QTest::keyClick(t.window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(t.dialogs.fileDialogTitles(), QStringList{QStringLiteral("Open")});
    QTest::keyClick(t.window.get(), Qt::Key_S, Qt::ControlModifier);
    QFile saved(t.dir() + "/Default.hwg");
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), content);
}

void TestMainMenus::ctrlQLeaves() {
    FormFixture t;
    startShown(t);
    t.sim.clearCalls();
    QTest::keyClick(t.window.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!t.window->isVisible());
    QCOMPARE(t.sim.callNames(), QStringList{QStringLiteral("USBDisconnect")});
}

QTEST_MAIN(TestMainMenus)
#include "tst_mainmenus.moc"
