// The command line and the unattended run, in process: the argument rules, and the exit
// status that tells a script how the run went.
#include "e2e/hwgfile.h"
#include "formfixture.h"
#include "oddfiles.h"

#include <QtTest>

namespace {

using R = SimulatorFixture;
using Status = CommandLine::ExitStatus;

QString plainReader() {
    return R::usbReader(0, 0x0561,
                        R::record("TimeParms", {50, 900, 2000, 4, 4, 0, 0, 0}) +
                            R::record("Flags", {0, 0, 0, 1, 0, 0, 0, 0}));
}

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

// Records every end of the program instead of ending the test.
struct Ends {
    QList<int> statuses;
    void watch(FormFixture& t) {
        t.form().endProgram = [this](int status) { statuses << status; };
    }
};

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void arguments_data();
    void arguments();
    void listHasAtMostMaxArgs();
    void activateWithoutArgumentDoesNothing();
    void twoArgumentsEndWithoutConnecting();
    void activateRunsOnceAndEnds();
    void statuses_data();
    void statuses();
    void equalFileIsNotWrittenAgain();
    void firstShowStartsTheRun_data();
    void firstShowStartsTheRun();
    void wrongArgumentsAtFirstShowAskOnce();
    void fileWithCardRemovedCodesOnUsbReader();
};

void TestCommandLine::arguments_data() {
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QString>("single");
    QTest::addColumn<bool>("wrongNumber");
    QTest::newRow("none") << QStringList{} << "" << false;
    QTest::newRow("one") << QStringList{"/data/reader.hwg"} << "/data/reader.hwg" << false;
    QTest::newRow("two") << QStringList{"a.hwg", "b.hwg"} << "" << true;
    QTest::newRow("quotes stay part of the path")
        << QStringList{"\"a b.hwg\""} << "\"a b.hwg\"" << false;
    QTest::newRow("blank inside is one path")
        << QStringList{"my reader.hwg"} << "my reader.hwg" << false;
    QTest::newRow("tabs and blanks around")
        << QStringList{"\t reader.hwg \t"} << "reader.hwg" << false;
    QTest::newRow("blank arguments do not count")
        << QStringList{"", "  ", "reader.hwg", "\t"} << "reader.hwg" << false;
    QTest::newRow("only blanks") << QStringList{" ", ""} << "" << false;
}

void TestCommandLine::arguments() {
    QFETCH(QStringList, given);
    QFETCH(QString, single);
    QFETCH(bool, wrongNumber);
    FormFixture t;
    t.start(plainReader(), {}, given);
    Ends ends;
    ends.watch(t);
    QString a = QStringLiteral("previous");
    t.form().commandLine.collectArguments(a, 2);
    QCOMPARE(a, single);
    QCOMPARE(t.dialogs.texts(), wrongNumber
                                    ? QStringList{"Wrong number of arguments, only 1 accepted"}
                                    : QStringList{});
    QCOMPARE(ends.statuses, wrongNumber ? QList<int>{Status::WrongArguments} : QList<int>{});
}

void TestCommandLine::listHasAtMostMaxArgs() {
    FormFixture t;
    t.start(plainReader(), {}, {"a", "b", "c", "d"});
    Ends ends;
    ends.watch(t);
    QString a;
    QCOMPARE(t.form().commandLine.collectArguments(a, 2), (QStringList{"", "a", "b"}));
    QCOMPARE(t.form().commandLine.collectArguments(a), (QStringList{"", "a", "b", "c", "d"}));
}

void TestCommandLine::activateWithoutArgumentDoesNothing() {
    FormFixture t;
    t.start(plainReader());
    Ends ends;
    ends.watch(t);
    t.form().commandLine.windowActivated();
    t.form().commandLine.windowActivated();
    QVERIFY(ends.statuses.isEmpty());
    QVERIFY(!t.ui().CheckCnct->isChecked());
    QVERIFY(t.dialogs.shown().isEmpty());
}

void TestCommandLine::twoArgumentsEndWithoutConnecting() {
    FormFixture t;
    t.start(plainReader(), {}, {"my", "reader.hwg"});
    Ends ends;
    ends.watch(t);
    t.sim.clearCalls();
    t.form().commandLine.windowActivated();
    QCOMPARE(ends.statuses, QList<int>{Status::WrongArguments});
    QCOMPARE(t.dialogs.texts(), QStringList{"Wrong number of arguments, only 1 accepted"});
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("USBConnect")));
    t.form().commandLine.windowActivated();
    QCOMPARE(ends.statuses.size(), 1);
}

void TestCommandLine::activateRunsOnceAndEnds() {
    FormFixture t;
    const QString file = t.dir() + "/reader.hwg";
    QVERIFY(writeHwgFile(file, hwgFile()));
    t.start(plainReader(), {}, {file});
    Ends ends;
    ends.watch(t);
    t.window->show();
    t.form().commandLine.windowActivated();
    t.form().commandLine.windowActivated(); // activated again while ending: nothing more
    QCOMPARE(ends.statuses, QList<int>{Status::Configured});
    QVERIFY(t.window->isMinimized());
    QCOMPARE(t.sim.callNames().count(QStringLiteral("WriteCfg")), 1);
    QCOMPARE(t.sim.storedRecord(0, "TimeParms")[1], 1234);
}

void TestCommandLine::statuses_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("faults");
    QTest::addColumn<QString>("file"); // hwg, missing, pipe, endless (/dev/zero), large
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("lastMessage");
    const QString cannotRead = QStringLiteral("Cannot read the configuration file");
    const int unreadable = Status::FileUnreadable;
    QTest::newRow("written") << plainReader() << ""
                             << "hwg" << int(Status::Configured) << "";
    QTest::newRow("no reader") << "library 1 0 0\n"
                               << ""
                               << "hwg" << int(Status::NoReader) << "Not connected!";
    QTest::newRow("file unreadable") << plainReader() << ""
                                     << "missing" << unreadable << "missing.hwg";
    // A script handed something other than a configuration file ends, and writes nothing.
    QTest::newRow("a named pipe") << plainReader() << ""
                                  << "pipe" << unreadable << cannotRead;
    QTest::newRow("an endless device") << plainReader() << ""
                                       << "endless" << unreadable << cannotRead;
    QTest::newRow("a file over 1 MiB") << plainReader() << ""
                                       << "large" << unreadable << cannotRead;
    QTest::newRow("write failed") << plainReader() << "SetFlags:1048600"
                                  << "hwg" << int(Status::WriteFailed) << "SetFlags 1048600";
    // The reader connects but cannot be read: nothing was compared, nothing is written.
    QTest::newRow("reader not read") << plainReader() << "ReadCfg:1048600"
                                     << "hwg" << int(Status::WriteFailed) << "ReadCfg 1048600";
}

void TestCommandLine::statuses() {
    QFETCH(QString, scenario);
    QFETCH(QString, faults);
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QString, lastMessage);
    FormFixture t;
    const QString path = t.dir() + "/" + (file == "hwg" ? "reader" : file) + ".hwg";
    std::unique_ptr<FifoWatch> fifo;
    if (file == "hwg")
        QVERIFY(writeHwgFile(path, hwgFile()));
    else if (file == "pipe")
        fifo = std::make_unique<FifoWatch>(path);
    else if (file == "endless")
        QVERIFY(linkToEndlessDevice(path));
    else if (file == "large")
        QVERIFY(writeHwgFile(path, paddedTo(hwgFile(), 2 * 1024 * 1024)));
    t.start(scenario, faults);
    for (int i = 0; i < 8; ++i) // error boxes met on the way, closed with OK
        t.dialogs.answerNext(QMessageBox::Ok);
    QCOMPARE(int(t.form().commandLine.configureUnattended(path)), status);
    if (fifo)
        QVERIFY2(!fifo->opened(), "the pipe was opened: without a writer that blocks");
    if (lastMessage.isEmpty())
        QVERIFY(t.dialogs.shown().isEmpty());
    else
        QVERIFY2(t.dialogs.texts().last().contains(lastMessage),
                 qPrintable(t.dialogs.texts().join(" | ")));
    if (status != Status::Configured)
        QVERIFY(!t.sim.hasStoredState());
}

void TestCommandLine::equalFileIsNotWrittenAgain() {
    FormFixture t;
    t.start(plainReader());
    t.connectUsb();
    t.form().files.save();
    t.ui().CheckCnct->setState(0);
    t.sim.clearCalls();
    QCOMPARE(t.form().commandLine.configureUnattended(t.dir() + "/Default.hwg"),
             Status::Configured);
    QVERIFY(t.sim.callNames().contains(QStringLiteral("ReadCfg")));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")));
}

void TestCommandLine::firstShowStartsTheRun_data() {
    QTest::addColumn<bool>("activationRefused");
    QTest::newRow("window never activated") << true;
    QTest::newRow("window activated as well") << false;
}

// The run starts from the first show or the first activation, whichever comes first, and
// only once.
void TestCommandLine::firstShowStartsTheRun() {
    QFETCH(bool, activationRefused);
    FormFixture t;
    const QString file = t.dir() + "/reader.hwg";
    QVERIFY(writeHwgFile(file, hwgFile()));
    t.start(plainReader(), {}, {file});
    Ends ends;
    ends.watch(t);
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

void TestCommandLine::wrongArgumentsAtFirstShowAskOnce() {
    FormFixture t;
    t.start(plainReader(), {}, {"my", "reader.hwg"});
    Ends ends;
    ends.watch(t);
    t.window->show();
    runPendingEvents();
    t.form().commandLine.windowActivated();
    QCOMPARE(ends.statuses, QList<int>{Status::WrongArguments});
    QCOMPARE(t.dialogs.texts(), QStringList{"Wrong number of arguments, only 1 accepted"});
}

// Card-removed characters in the file mean nothing to a USB reader: the run writes the
// file and ends without waiting at any message.
void TestCommandLine::fileWithCardRemovedCodesOnUsbReader() {
    FormFixture t;
    const QString file = t.dir() + "/removed.hwg";
    QVERIFY(writeHwgFile(file, hwgFile({{33, "\"13\""}, {34, "\"10\""}})));
    t.start(plainReader());
    QCOMPARE(t.form().commandLine.configureUnattended(file), Status::Configured);
    QVERIFY2(t.dialogs.shown().isEmpty(), qPrintable(t.dialogs.texts().join(" | ")));
    QCOMPARE(t.sim.storedRecord(0, "TimeParms")[1], 1234);
    QCOMPARE(t.sim.storedRecord(0, "IDDispParms2")[4], 13);
    QCOMPARE(t.sim.storedRecord(0, "IDDispParms2")[5], 10);
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
