// Connecting over USB and RS-232, the version gating, and "Change Reader".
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

const QString kNoUsb =
    QStringLiteral("No device found, please make sure reader is attached and powered!");
const QString kNoRs232 =
    QStringLiteral("No RS-232 device found, please make sure reader is attached and powered!");

QByteArray searchRangeFile(const FormFixture& t) {
    QFile file(t.dir() + "/ComSpecPort.txt");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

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

void answerErrorBoxes(FormFixture& t, int count) {
    for (int i = 0; i < count; ++i)
        t.dialogs.answerNext(QMessageBox::Ok);
}

} // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void usbVersionGating_data();
    void usbVersionGating();
    void noUsbReader();
    void laterSuccessEnablesAgainWhatAFailureDisabled();
    void uncheckingDisconnects();
    void rs232SinglePort();
    void rs232RangeSearchesTwice();
    void rs232NeedsAPort();
    void rs232NegativePortTriesNothing_data();
    void rs232NegativePortTriesNothing();
    void checkingUsbDisconnectsRs232();
    void changeReaderAppliesItsVersion();
    void changeReaderToMajorZero();
    void failureReasons_data();
    void failureReasons();
    void searchRangeSavedWhenUnticking();
    void changeReaderFailingSetActDev();
    void readersSharingAnAddress();
    void searchRangeOnAFullDisk_data();
    void searchRangeOnAFullDisk();
};

void TestConnection::usbVersionGating_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fiveFeatures");
    QTest::addColumn<bool>("math64");
    QTest::newRow("3.1") << 0x0312 << "v  0 3. 1 2" << false << false;
    QTest::newRow("5.0") << 0x0501 << "v  0 5. 0 1" << true << false;
    QTest::newRow("5.5") << 0x0551 << "v  0 5. 5 1" << true << false;
    QTest::newRow("5.6") << 0x0561 << "v  0 5. 6 1" << true << true;
    QTest::newRow("6.0") << 0x0601 << "v  0 6. 0 1" << true << true;
    QTest::newRow("7.3") << 0x0730 << "v  0 7. 3 0" << true << true;
}

void TestConnection::usbVersionGating() {
    QFETCH(int, version);
    QFETCH(QString, text);
    QFETCH(bool, fiveFeatures);
    QFETCH(bool, math64);
    FormFixture t;
    t.start(R::usbReader(0, version));
    // Every gated control starts disabled, as an earlier reader may have left it, so that
    // only the gating can enable it.
    for (const char* name :
         {"bSndSFFC", "Combo7", "Combo8", "bRevBytes", "bUse64Bit", "bAppCtrlsLED", "iRedLEDState",
          "iGrnLEDState", "bUseNumKP", "LuidEntry", "LuidList"})
        t.form().ui.find(QLatin1String(name))->setEnabled(false);
    t.connectUsb();
    Ui::frmMain& ui = t.ui();
    QCOMPARE(ui.Text1->text(), text);
    // After the connection's Read of a reader without keystrokes: the first trailing list
    // is open from version 5 on; the lists beyond a "NONE" stay closed on every version.
    for (QWidget* w : std::initializer_list<QWidget*>{ui.bSndSFFC, ui.Combo8, ui.bRevBytes})
        QVERIFY2(w->isEnabled() == fiveFeatures, qPrintable(w->objectName()));
    for (QWidget* w : std::initializer_list<QWidget*>{ui.Combo4, ui.Combo7, ui.Combo9, ui.Combo10})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(ui.Combo3->isEnabled());
    QCOMPARE(ui.bUse64Bit->isEnabled(), math64);
    // 2.1 and later: LED and keypad controls; 2.0 and later: reader addresses.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui.bAppCtrlsLED, ui.iRedLEDState, ui.iGrnLEDState,
                                         ui.bUseNumKP, ui.LuidEntry, ui.LuidList})
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    QCOMPARE(ui.LastErr->text(), QStringLiteral("Ok 0"));
}

void TestConnection::noUsbReader() {
    FormFixture t;
    t.start(QStringLiteral("library 1 0 0\n"));
    answerErrorBoxes(t, 3);
    t.ui().CheckCnct->setState(1);
    Ui::frmMain& ui = t.ui();
    QVERIFY(!ui.CheckCnct->isChecked());
    QVERIFY(!ui.Option1->isChecked());
    QVERIFY(!ui.Option2->isChecked());
    QVERIFY(!ui.DeviceFound->isEnabled());
    QCOMPARE(ui.Text1->text(), QString());
    QVERIFY(t.dialogs.texts().contains(kNoUsb));
    QCOMPARE(t.dialogs.texts().count(kNoUsb), 1);
    // The digits count as 0: LED, keypad and address controls go dead.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui.bAppCtrlsLED, ui.iRedLEDState, ui.iGrnLEDState,
                                         ui.bUseNumKP, ui.LuidEntry, ui.LuidList})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(ui.bWiegInvData->isEnabled());
    QVERIFY(ui.IgnoreHW->isEnabled());
    QVERIFY(ui.LastErr->text().startsWith(QStringLiteral("ReadCfg ")));
    QVERIFY(t.dialogs.unexpected().isEmpty());
}

// Connecting once before the reader is plugged in must not leave controls dead.
void TestConnection::laterSuccessEnablesAgainWhatAFailureDisabled() {
    FormFixture t;
    t.start(R::usbReader(0, 0x0561), QStringLiteral("USBConnect:1048579:1:1"));
    answerErrorBoxes(t, 3);
    t.ui().CheckCnct->setState(1);
    QVERIFY(!t.ui().LuidEntry->isEnabled());
    t.dialogs.clear();
    t.connectUsb();
    Ui::frmMain& ui = t.ui();
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui.bAppCtrlsLED, ui.iRedLEDState, ui.iGrnLEDState,
                                         ui.bUseNumKP, ui.LuidEntry, ui.LuidList})
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(ui.Option2->isChecked());
}

void TestConnection::uncheckingDisconnects() {
    FormFixture t;
    t.start(R::usbReader());
    t.connectUsb();
    t.sim.clearCalls();
    t.ui().CheckCnct->setState(0);
    QCOMPARE(t.sim.callNames(), (QStringList{"GetLastLibErr", "USBDisconnect"}));
    QCOMPARE(t.ui().Text1->text(), QString());
}

void TestConnection::rs232SinglePort() {
    FormFixture t;
    t.start(R::rs232Reader(3, 0, 0x0312));
    t.ui().ComMin->setText("3");
    t.ui().ComMax->setText("0");
    t.ui().CheckCnct232->setState(1);
    QVERIFY(t.ui().CheckCnct232->isChecked());
    QCOMPARE(t.ui().Text1->text(), QStringLiteral("v  0 3. 1 2"));
    QVERIFY(t.sim.callNames().contains(QStringLiteral("ComConnectPort")));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("ComConnect")));
    QCOMPARE(searchRangeFile(t), QByteArray("3\r\n0\r\n"));
}

// A reader that misses the first search is found by the second.
void TestConnection::rs232RangeSearchesTwice() {
    FormFixture t;
    t.start(R::rs232Reader(4, 0, 0x0561), QStringLiteral("ComConnect:1048579:1:1"));
    t.ui().ComMin->setText("1");
    t.ui().ComMax->setText("4");
    t.ui().CheckCnct232->setState(1);
    QVERIFY(t.ui().CheckCnct232->isChecked());
    const QStringList calls = t.sim.calls();
    QVERIFY(calls.contains(QStringLiteral("SetComSrchRange 1 4 -> 1")));
    QCOMPARE(t.sim.callNames().count(QStringLiteral("ComConnect")), 2);
    QCOMPARE(t.ui().CPort->text(), QStringLiteral("4"));
    QCOMPARE(searchRangeFile(t), QByteArray("1\r\n4\r\n"));
}

void TestConnection::rs232NeedsAPort() {
    FormFixture t;
    t.start(R::rs232Reader(3));
    t.ui().ComMin->setText("0");
    t.ui().CheckCnct232->setState(1);
    QVERIFY(!t.ui().CheckCnct232->isChecked());
    QCOMPARE(t.dialogs.texts(), QStringList{"Must enter COM port!"});
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("ComConnect")));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("ComConnectPort")));
}

void TestConnection::rs232NegativePortTriesNothing_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("negative first") << "-2"
                                    << "4";
    QTest::newRow("negative last") << "1"
                                   << "-4";
}

// A negative port names no port: no connection is tried, and the search says it failed.
void TestConnection::rs232NegativePortTriesNothing() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    FormFixture t;
    t.start(R::rs232Reader(3));
    t.ui().ComMin->setText(first);
    t.ui().ComMax->setText(last);
    answerErrorBoxes(t, 4);
    t.ui().CheckCnct232->setState(1);
    QVERIFY(!t.ui().CheckCnct232->isChecked());
    QVERIFY(t.dialogs.texts().contains(kNoRs232));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("ComConnect")));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("ComConnectPort")));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("SetComSrchRange")));
    QVERIFY(!t.ui().Option1->isChecked());
}

void TestConnection::checkingUsbDisconnectsRs232() {
    FormFixture t;
    t.start(R::rs232Reader(3) + R::usbReader(4, 0x0561));
    t.ui().ComMin->setText("3");
    t.ui().ComMax->setText("0");
    t.ui().CheckCnct232->setState(1);
    QVERIFY(t.ui().CheckCnct232->isChecked());
    QFile::remove(t.dir() + "/ComSpecPort.txt");
    t.ui().ComMin->setText("2");
    t.sim.clearCalls();
    t.connectUsb();
    QVERIFY(!t.ui().CheckCnct232->isChecked());
    const QStringList names = t.sim.callNames();
    QVERIFY(names.indexOf(QStringLiteral("ComDisconnect")) < names.indexOf("USBConnect"));
    QCOMPARE(searchRangeFile(t), QByteArray("2\r\n0\r\n"));
    // The USB reader's address (4) is not the RS-232 reader's (0): it is read all the same.
    QVERIFY(t.ui().Option2->isChecked());
    QCOMPARE(t.ui().CPort->text(), QString());
    QVERIFY(t.sim.callNames().contains(QStringLiteral("GetFlags")));
    QCOMPARE(t.ui().LuidList->itemText(0), QStringLiteral("4"));
}

void TestConnection::changeReaderAppliesItsVersion() {
    FormFixture t;
    t.start(R::usbReader(2, 0x0312) + R::usbReader(5, 0x0150));
    t.connectUsb();
    Ui::frmMain& ui = t.ui();
    QCOMPARE(ui.LuidList->currentIndex(), 1);
    ui.LuidList->setCurrentIndex(0);
    ui.ChangeReader->click();
    QCOMPARE(ui.Text1->text(), QStringLiteral("v  0 3. 1 2"));
    QVERIFY(ui.LuidEntry->isEnabled());
    ui.bBeepID->setState(1 - ui.bBeepID->state());
    QCOMPARE(ui.ConfigChanged->state(), 1);

    ui.LuidList->setCurrentIndex(1);
    ui.ChangeReader->click();
    QCOMPARE(ui.Text1->text(), QStringLiteral("v  0 1. 5 0"));
    QCOMPARE(t.lib->GetActDev(), 1);
    // Below 2.1: no LED control; below 2.0: no addresses.
    QVERIFY(!ui.bAppCtrlsLED->isEnabled());
    QVERIFY(!ui.iRedLEDState->isEnabled());
    QVERIFY(ui.IgnoreHW->isEnabled());
    QVERIFY(!ui.LuidEntry->isEnabled());
    QVERIFY(!ui.LuidList->isEnabled());
    QVERIFY(ui.bWiegInvData->isEnabled());
    QCOMPARE(ui.ConfigChanged->state(), 0);
    // A reader older than 2.1 among several: the library's hint comes with the error.
    QVERIFY(t.dialogs.texts().contains(
        QStringLiteral(" There was an error, you may have attached multiple readers - Hint: ALL "
                       "readers must be version > 2.0")));
}

void TestConnection::changeReaderToMajorZero() {
    FormFixture t;
    t.start(R::usbReader(2, 0x0561) + R::usbReader(5, 0x0091));
    t.connectUsb();
    QVERIFY(t.ui().Option2->isChecked());
    // The Read that follows checks the USB button again and disables the frame in any case,
    // so the form is looked at while the message is shown. Nothing else enables the frame.
    t.form().ui.DeviceFound->setEnabled(true);
    bool optionChecked = true;
    bool frameEnabled = true;
    t.dialogs.onShow = [&](const MessageBoxContent& box) {
        if (box.text != kNoUsb)
            return;
        optionChecked = t.ui().Option1->isChecked() || t.ui().Option2->isChecked();
        frameEnabled = t.ui().DeviceFound->isEnabled();
    };
    t.ui().LuidList->setCurrentIndex(1);
    t.ui().ChangeReader->click();
    QCOMPARE(t.dialogs.texts().count(kNoUsb), 1);
    QVERIFY(!optionChecked);
    QVERIFY(!frameEnabled);
    QVERIFY(!t.ui().DeviceFound->isEnabled());
}

namespace {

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

void TestConnection::failureReasons_data() {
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
void TestConnection::failureReasons() {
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
    answerErrorBoxes(t, 6);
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
void TestConnection::searchRangeSavedWhenUnticking() {
    FormFixture t;
    t.start(R::rs232Reader(3));
    showActive(t);
    connectRs232(t, "3", "0");
    QCOMPARE(t.ui().CheckCnct232->state(), 1);
    QCOMPARE(searchRangeFile(t), QByteArray("3\r\n0\r\n"));
    QVERIFY(t.person().replaceText(t.ui().ComMin, "2"));
    QVERIFY(t.person().replaceText(t.ui().ComMax, "7"));
    t.sim.clearCalls();
    QVERIFY(t.person().clickButton(t.ui().CheckCnct232));
    QCOMPARE(t.ui().CheckCnct232->state(), 0);
    QVERIFY(t.sim.callNames().contains(QStringLiteral("ComDisconnect")));
    QCOMPARE(searchRangeFile(t), QByteArray("2\r\n7\r\n"));
}

// The reader stays the old one: the form keeps its edits and its change mark.
void TestConnection::changeReaderFailingSetActDev() {
    FormFixture t;
    t.start(R::usbReader(2, 0x0561) + R::usbReader(5, 0x0561));
    showActive(t);
    Ui::frmMain& ui = t.ui();
    QVERIFY(t.person().clickButton(ui.CheckCnct));
    QCOMPARE(t.lib->GetActDev(), 1);
    const int beep = ui.bBeepID->state();
    QVERIFY(t.person().clickButton(ui.bBeepID));
    QCOMPARE(ui.ConfigChanged->state(), 1);
    t.sim.setFaults(QStringLiteral("SetActDev:1048600"));
    t.sim.clearCalls();
    answerErrorBoxes(t, 1);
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
void TestConnection::readersSharingAnAddress() {
    FormFixture t;
    t.start(R::usbReader(0, 0x0561) + R::usbReader(0, 0x0312));
    showActive(t);
    Ui::frmMain& ui = t.ui();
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

void TestConnection::searchRangeOnAFullDisk_data() {
    QTest::addColumn<bool>("memoryDisk");
    QTest::newRow("file size limit") << false;
    QTest::newRow("full memory disk") << true;
}

// The search range is saved before each RS-232 search. A save that cannot be completed leaves
// the earlier file whole and says so; the search itself goes on.
void TestConnection::searchRangeOnAFullDisk() {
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
    QCOMPARE(t.dialogs.shown().constFirst().box.buttons, QMessageBox::Ok);
    // The search went on and found the reader in the range typed.
    QVERIFY(t.ui().CheckCnct232->isChecked());
    QCOMPARE(t.ui().CPort->text(), QStringLiteral("13"));
}

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
