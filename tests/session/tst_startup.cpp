// Loading and unloading the main window, and the failure report of library calls.
#include "formfixture.h"
#include "oddfiles.h"
#include "ui/frmabout.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void loadShowsVersionsAndDisablesGetId();
    void searchRangeFromFile_data();
    void searchRangeFromFile();
    void failingLibraryVersionIsReported();
    void missingLibraryReportsWithoutCode();
    void codeZeroOnlyRewritesStatus();
    void multipleReadersHintComesFirst();
    void pendingErrorShowsAtNextOk();
    void unloadStoresPositionInTwips();
    void unloadStoresNothingWhenMinimized();
    void leavingClosesAModelessAboutBox();
    void closingTheWindowClosesTheModalAboutBox();
};

void TestStartup::loadShowsVersionsAndDisablesGetId() {
    FormFixture t;
    t.start(QStringLiteral("library 1 2 10\n") + SimulatorFixture::usbReader());
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Velcon Configuration Utility"));
    QCOMPARE(t.ui().lblVersion->text(), QStringLiteral("4.4.1"));
    QCOMPARE(t.ui().Text3->text(), QStringLiteral("1210"));
    QVERIFY(!t.ui().Command1->isEnabled());
    QVERIFY(t.ui().sbStatusBar->isHidden());
    QCOMPARE(t.form().state.beforeFirstRead, true);
    QVERIFY(t.dialogs.shown().isEmpty());
}

void TestStartup::searchRangeFromFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("3 and 7") << QByteArray("3\r\n7\r\n") << "3"
                             << "7";
    QTest::newRow("no file keeps 1 and 4") << QByteArray() << "1"
                                           << "4";
    QTest::newRow("numeric values") << QByteArray(" 2x\r\n&H0A\r\n") << "2"
                                    << "10";
    QTest::newRow("one line only") << QByteArray("5\r\n") << "5"
                                   << "4";
    QTest::newRow("lines after the second") << paddedTo("3\r\n7\r\n", 1024 * 1024) << "3"
                                            << "7";
    // Not a file the program reads: the start neither blocks nor fills its memory.
    QTest::newRow("over 1 MiB") << paddedTo("3\r\n7\r\n", 1024 * 1024 + 1) << "1"
                                << "4";
    QTest::newRow("a named pipe") << QByteArray("<fifo>") << "1"
                                  << "4";
    QTest::newRow("an endless device") << QByteArray("<zero>") << "1"
                                       << "4";
    QTest::newRow("a folder") << QByteArray("<folder>") << "1"
                              << "4";
}

void TestStartup::searchRangeFromFile() {
    QFETCH(QByteArray, content);
    QFETCH(QString, first);
    QFETCH(QString, last);
    FormFixture t;
    const QString path = t.dir() + "/ComSpecPort.txt";
    std::unique_ptr<FifoWatch> fifo;
    if (content == "<fifo>") {
        fifo = std::make_unique<FifoWatch>(path);
    } else if (content == "<zero>") {
        QVERIFY(linkToEndlessDevice(path));
    } else if (content == "<folder>") {
        QVERIFY(QDir(t.dir()).mkdir("ComSpecPort.txt"));
    } else if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    t.start();
    if (fifo)
        QVERIFY2(!fifo->opened(), "the pipe was opened: without a writer that blocks");
    QCOMPARE(t.ui().ComMin->text(), first);
    QCOMPARE(t.ui().ComMax->text(), last);
}

void TestStartup::failingLibraryVersionIsReported() {
    FormFixture t;
    t.start(SimulatorFixture::usbReader(), QStringLiteral("GetLibVersion:1048580"));
    QCOMPARE(t.ui().LastErr->text(), QStringLiteral("GetLibVersion 1048580"));
    QCOMPARE(t.ui().Text3->text(), QString());
    QCOMPARE(t.dialogs.shown().size(), 1);
    const MessageBoxContent& box = t.dialogs.shown().first().box;
    QCOMPARE(box.title, QStringLiteral("Velcon USB Device Error"));
    QCOMPARE(box.text, QStringLiteral("An error >GetLibVersion 1048580 < was encountered.  Do you "
                                      "want to continue ?"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.defaultButton, QMessageBox::Cancel);
}

void TestStartup::missingLibraryReportsWithoutCode() {
    qputenv("TORMELIN_READER_LIBRARY", "/nonexistent/libVelconAPI.so");
    FormFixture t;
    t.start();
    qunsetenv("TORMELIN_READER_LIBRARY");
    QCOMPARE(t.ui().LastErr->text(), QStringLiteral("GetLibVersion "));
    QVERIFY(t.dialogs.shown().isEmpty());
}

void TestStartup::codeZeroOnlyRewritesStatus() {
    FormFixture t;
    t.start();
    t.form().errors.report(QStringLiteral("ReadCfg"));
    QCOMPARE(t.ui().LastErr->text(), QStringLiteral("ReadCfg 0"));
    QVERIFY(t.dialogs.shown().isEmpty());
}

void TestStartup::multipleReadersHintComesFirst() {
    FormFixture t;
    t.start(SimulatorFixture::usbReader(), QStringLiteral("GetLibVersion:1048578"));
    t.dialogs.clear();
    t.form().errors.report(QStringLiteral("GetIDDispParms"));
    QCOMPARE(t.dialogs.shown().size(), 2);
    const MessageBoxContent hint = t.dialogs.shown().at(0).box;
    QCOMPARE(hint.text,
             QStringLiteral(" There was an error, you may have attached multiple readers "
                            "- Hint: ALL readers must be version > 2.0"));
    QCOMPARE(hint.title, QStringLiteral("Velcon Configuration Utility"));
    QCOMPARE(hint.buttons, QMessageBox::Ok);
    QCOMPARE(t.dialogs.shown().at(1).box.title, QStringLiteral("Velcon USB Device Error"));
    // Another reason with the same code shows only the error box.
    t.dialogs.clear();
    t.form().errors.report(QStringLiteral("GetFlags"));
    QCOMPARE(t.dialogs.titles(), QStringList{"Velcon USB Device Error"});
}

void TestStartup::pendingErrorShowsAtNextOk() {
    FormFixture t;
    t.start(SimulatorFixture::usbReader(), QStringLiteral("GetLibVersion:1048581"));
    t.dialogs.clear();
    t.form().errors.report(QStringLiteral("Ok"));
    QCOMPARE(t.ui().LastErr->text(), QStringLiteral("Ok 1048581"));
    QCOMPARE(t.dialogs.titles(), QStringList{"Velcon USB Device Error"});
}

void TestStartup::unloadStoresPositionInTwips() {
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

void TestStartup::unloadStoresNothingWhenMinimized() {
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
void TestStartup::leavingClosesAModelessAboutBox() {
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
void TestStartup::closingTheWindowClosesTheModalAboutBox() {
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

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
