// Connecting and changing readers by a person's clicks and typing on the window, and the search
// range saved on a full disk.
#include "connectionsupport.h"
#include "formfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {

using R = SimulatorFixture;

// Shows the window at the tab page that holds widget, as a person would before using it.
void showPageOf(FormFixture& t, QWidget* widget) {
    t.window->show();
    for (QWidget* page = widget; page; page = page->parentWidget())
        for (QTabWidget* tabs : t.window->findChildren<QTabWidget*>())
            if (tabs->indexOf(page) >= 0)
                tabs->setCurrentWidget(page);
    QVERIFY(QTest::qWaitForWindowExposed(t.window.get()));
    QVERIFY(widget->isVisible());
}

// Replaces a text field's text by typing, as a person does.
void typeInto(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// A disk that is full: a tiny memory file system with no room left. Mounting needs the
// right to (root); without it the disk is not there.
class FullDisk {
public:
    FullDisk() {
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                           "size=8k") == 0;
    }
    ~FullDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    // Takes every block that is left.
    void fill() {
        QFile filler(dir_.filePath("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        for (int i = 0; i < 16 && filler.write(block) == block.size(); ++i) {
        }
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// While it lives, no file of this process may grow past `bytes`: a write beyond fails as on a
// full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

void showActive(FormFixture& t) {
    t.window->show();
    QVERIFY(QTest::qWaitForWindowActive(t.window.get()));
}

// Ticks "Connect Search RS-232 Only" after typing the port range, as a person does.
void connectRs232(FormFixture& t, const QString& first, const QString& last) {
    QVERIFY(t.person().replaceText(t.ui().ComMin, first));
    QVERIFY(t.person().replaceText(t.ui().ComMax, last));
    QVERIFY(t.person().clickButton(t.ui().CheckCnct232));
}

} // namespace

class TestConnectionWindow : public QObject {
    Q_OBJECT
private slots:
    void failureReasons_data();
    void failureReasons();
    void searchRangeSavedWhenUnticking();
    void changeReaderFailingSetActDev();
    void readersSharingAnAddress();
    void searchRangeOnAFullDisk_data();
    void searchRangeOnAFullDisk();
};

void TestConnectionWindow::failureReasons_data() {
    QTest::addColumn<bool>("rs232");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("untick");
    QTest::addColumn<QString>("reason");
    QTest::newRow("USBConnect") << false << "USBConnect" << false << "USB Connect";
    QTest::newRow("ComConnectPort") << true << "ComConnectPort" << false << "COM Connect";
    QTest::newRow("USBDisconnect") << false << "USBDisconnect" << true << "USBDisconnect";
    QTest::newRow("ComDisconnect") << true << "ComDisconnect" << true << "COMDisconnect";
}

// The status and the error box name the step that failed.
void TestConnectionWindow::failureReasons() {
    QFETCH(bool, rs232);
    QFETCH(QString, fault);
    QFETCH(bool, untick);
    QFETCH(QString, reason);
    FormFixture t;
    t.start(rs232 ? R::rs232Reader(3) : R::usbReader());
    showActive(t);
    Ui::frmMain& ui = t.ui();
    FlagCheckBox* box = rs232 ? ui.CheckCnct232 : ui.CheckCnct;
    if (untick) {
        if (rs232)
            connectRs232(t, "3", "0");
        else
            QVERIFY(t.person().clickButton(box));
        QCOMPARE(box->state(), 1);
    }
    t.sim.setFaults(fault + QStringLiteral(":1048600"));
    answerErrorBoxes(t.dialogs, 6);
    if (rs232 && !untick)
        connectRs232(t, "3", "0");
    else
        QVERIFY(t.person().clickButton(box));
    QCOMPARE(box->state(), 0);
    const QString errorBox =
        QStringLiteral("An error >%1 1048600 < was encountered.  Do you want to continue ?")
            .arg(reason);
    QVERIFY2(t.dialogs.texts().contains(errorBox), qPrintable(t.dialogs.texts().join(" | ")));
    QVERIFY(t.dialogs.unexpected().isEmpty());
    QVERIFY(!t.sim.hasStoredState());
}

// The search range is saved on every click of the box, also when it disconnects.
void TestConnectionWindow::searchRangeSavedWhenUnticking() {
    FormFixture t;
    t.start(R::rs232Reader(3));
    showActive(t);
    connectRs232(t, "3", "0");
    QCOMPARE(t.ui().CheckCnct232->state(), 1);
    QCOMPARE(searchRangeFile(t.sim.dir()), QByteArray("3\r\n0\r\n"));
    QVERIFY(t.person().replaceText(t.ui().ComMin, "2"));
    QVERIFY(t.person().replaceText(t.ui().ComMax, "7"));
    t.sim.clearCalls();
    QVERIFY(t.person().clickButton(t.ui().CheckCnct232));
    QCOMPARE(t.ui().CheckCnct232->state(), 0);
    QVERIFY(t.sim.callNames().contains(QStringLiteral("ComDisconnect")));
    QCOMPARE(searchRangeFile(t.sim.dir()), QByteArray("2\r\n7\r\n"));
}

// The reader stays the old one: the form keeps its edits and its change mark.
void TestConnectionWindow::changeReaderFailingSetActDev() {
    FormFixture t;
    t.start(R::usbReader(2, 0x0561) + R::usbReader(5, 0x0561));
    showActive(t);
    auto& ui = t.widgets();
    QVERIFY(t.person().clickButton(ui.CheckCnct));
    QCOMPARE(t.lib->GetActDev(), 1);
    const int beep = ui.bBeepID->state();
    QVERIFY(t.person().clickButton(ui.bBeepID));
    QCOMPARE(ui.ConfigChanged->state(), 1);
    t.sim.setFaults(QStringLiteral("SetActDev:1048600"));
    t.sim.clearCalls();
    answerErrorBoxes(t.dialogs, 1);
    ui.LuidList->setCurrentIndex(0);
    QVERIFY(t.person().clickButton(ui.ChangeReader));
    QCOMPARE(t.dialogs.texts(),
             QStringList{"An error >SetActDev 1048600 < was encountered.  Do you want to "
                         "continue ?"});
    QCOMPARE(ui.LastErr->text(), QStringLiteral("SetActDev 1048600"));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("ReadCfg")));
    QCOMPARE(ui.ConfigChanged->state(), 1);
    QCOMPARE(ui.bBeepID->state(), 1 - beep);
    QCOMPARE(ui.LuidList->currentIndex(), 1); // the list shows the reader still active
    QCOMPARE(t.lib->GetActDev(), 1);
}

// New readers all have the factory address: the reader picked by its position in the list
// is the one read, written and shown afterwards, not the last one with its address.
void TestConnectionWindow::readersSharingAnAddress() {
    FormFixture t;
    t.start(R::usbReader(0, 0x0561) + R::usbReader(0, 0x0312));
    showActive(t);
    auto& ui = t.widgets();
    QVERIFY(t.person().clickButton(ui.CheckCnct));
    ui.LuidList->setCurrentIndex(0);
    QVERIFY(t.person().clickButton(ui.ChangeReader));
    QCOMPARE(t.lib->GetActDev(), 0);
    QCOMPARE(ui.Text1->text(), QStringLiteral("v  0 5. 6 1"));
    QCOMPARE(ui.LuidList->currentIndex(), 0);

    const int beep = ui.bBeepID->state();
    QVERIFY(t.person().clickButton(ui.bBeepID));
    QVERIFY(t.person().clickButton(ui.Command2));
    QCOMPARE(t.sim.storedRecord(0, "Flags2")[5], 1 - beep);
    QCOMPARE(t.sim.storedRecord(1, "Flags2")[5], beep);
    // After the write the form still shows the reader written, which now equals it.
    QCOMPARE(t.lib->GetActDev(), 0);
    QCOMPARE(ui.LuidList->currentIndex(), 0);
    QCOMPARE(ui.bBeepID->state(), 1 - beep);
    QCOMPARE(ui.ConfigChanged->state(), 0);
}

void TestConnectionWindow::searchRangeOnAFullDisk_data() {
    QTest::addColumn<bool>("memoryDisk");
    QTest::newRow("file size limit") << false;
    QTest::newRow("full memory disk") << true;
}

// The search range is saved before each RS-232 search. A save that cannot be completed leaves
// the earlier file whole and says so; the search itself goes on.
void TestConnectionWindow::searchRangeOnAFullDisk() {
    QFETCH(bool, memoryDisk);
    FullDisk disk;
    if (memoryDisk && !disk.mounted())
        QSKIP("cannot mount a memory file system here (needs root)");
    FormFixture t;
    const QString folder = memoryDisk ? disk.path() : t.dir();
    const QString path = folder + "/ComSpecPort.txt";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("3\r\n7\r\n");
    }
    QDir::setCurrent(folder);
    t.start(R::rs232Reader(13, 0, 0x0312));
    QCOMPARE(t.ui().ComMin->text(), QStringLiteral("3"));
    showPageOf(t, t.ui().CheckCnct232);
    typeInto(t.ui().ComMin, "12");
    typeInto(t.ui().ComMax, "14");
    const QStringList before = QDir(folder).entryList(QDir::Files);
    // The run lock's file is written before the limit: the search range is what is tested.
    QCOMPARE(t.form().runLock.take(), QString());
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (memoryDisk)
            disk.fill();
        else
            limit = std::make_unique<FileSizeLimit>(4); // half of "12\r\n14\r\n"
        QTest::mouseClick(t.ui().CheckCnct232, Qt::LeftButton);
    }
    QDir::setCurrent(t.dir());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("3\r\n7\r\n"));
    QStringList after = QDir(folder).entryList(QDir::Files);
    after.removeOne("filler");
    QCOMPARE(after, before);
    QCOMPARE(t.dialogs.texts().size(), 1);
    const QString notice = t.dialogs.texts().constFirst();
    const QString start = QStringLiteral("Could not save the RS-232 search range to %1: ")
                              .arg(QFileInfo(path).absoluteFilePath());
    QVERIFY2(notice.startsWith(start) && notice.size() > start.size(), qPrintable(notice));
    QCOMPARE(t.dialogs.shown().constFirst().box.buttons, Messages::Ok);
    // The search went on and found the reader in the range typed.
    QVERIFY(t.ui().CheckCnct232->isChecked());
    QCOMPARE(t.ui().CPort->text(), QStringLiteral("13"));
}

QTEST_MAIN(TestConnectionWindow)
#include "tst_connection_window.moc"
