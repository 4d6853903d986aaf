// One configuration run at a time. Each run here is a process of its own: the real program
// run unattended, the window of this test program, and another run that holds the lock
// (holdlock). The simulator's call log, shared by all of them, shows who talked to the reader.
#include "formfixture.h"
#include "hwgfile.h"
#include "session/runlock.h"
#include "unattendedrun.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using R = SimulatorFixture;

// Another Tormelin run that holds the run lock until it ends or is killed.
class OtherRun {
public:
    bool start() {
        process_.start(QStringLiteral(TORMELIN_BIN_DIR "/holdlock"));
        return process_.waitForReadyRead(30000) && process_.readLine().trimmed() == "held";
    }
    void end() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(30000))
            kill();
    }
    void kill() {
        process_.kill();
        process_.waitForFinished(30000);
    }
    qint64 pid() const { return process_.processId(); }
    ~OtherRun() {
        if (process_.state() != QProcess::NotRunning)
            end();
    }

private:
    QProcess process_;
};

QString lockedOutMessage(qint64 pid) {
    return QStringLiteral("Cannot connect: another Tormelin run (process %1) is configuring "
                          "readers (it holds the lock file %2). Try again when it has ended.")
        .arg(pid)
        .arg(QFileInfo(RunLock::place()).absoluteFilePath());
}

// The message log's line of that message.
QString lockedOutLine(qint64 pid) {
    return QStringLiteral("Velcon Configuration Utility\t") + lockedOutMessage(pid);
}

// Calls that change the reader's copy or its permanent memory (the search settings and the
// choice of the active reader change neither).
QStringList writingCalls(const SimulatorFixture& sim) {
    const QStringList notWriting{"SetDevTypeSrch", "SetComSrchRange", "SetActDev"};
    QStringList found;
    for (const QString& name : sim.callNames())
        if (name == QStringLiteral("WriteCfg") ||
            (name.startsWith(QStringLiteral("Set")) && !notWriting.contains(name)))
            found << name;
    return found;
}

// The file the unattended runs write: a hold time the reader does not have yet.
QString writeFile(const SimulatorFixture& sim) {
    const QString path = sim.dir() + QStringLiteral("/reader.hwg");
    if (!writeHwgFile(path, hwgFile({{19, "\"1500\""}})))
        return {};
    return path;
}

// The window on a USB reader and an RS-232 reader on COM3, on the screen, with COM3 typed as
// the first port of the RS-232 search: a click on the box named `box` connects.
bool showReadyToConnect(FormFixture& t, const QString& box, QCheckBox*& connectBox) {
    t.start(R::usbReader() + R::rs232Reader(3));
    connectBox = t.window->findChild<QCheckBox*>(box);
    return connectBox && t.person().show() &&
           (connectBox != t.ui().CheckCnct232 ||
            t.person().typeText(t.ui().ComMin, QStringLiteral("3")));
}

} // namespace

class TestRunLock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void unattendedRunLockedOutByAnotherRun();
    void connectedWindowLocksOutTheUnattendedRun_data();
    void connectedWindowLocksOutTheUnattendedRun();
    void windowConnectWhileAnotherRunHoldsTheLock_data();
    void windowConnectWhileAnotherRunHoldsTheLock();
    void onlyALiveOwnerKeepsTheLock_data();
    void onlyALiveOwnerKeepsTheLock();

private:
    QTemporaryDir lockDir_;
};

// Run by hand, outside CTest, the test keeps away from the user's own lock.
void TestRunLock::initTestCase() {
    if (qEnvironmentVariableIsEmpty(RunLock::environmentVariable()))
        qputenv(RunLock::environmentVariable(),
                QFile::encodeName(lockDir_.filePath(QStringLiteral("tormelin.lock"))));
}

// The run waits a while for the other one, then ends as with no reader, having written
// nothing; once the other run has ended, the same run configures the reader.
void TestRunLock::unattendedRunLockedOutByAnotherRun() {
    SimulatorFixture sim;
    sim.start(R::usbReader());
    const QString file = writeFile(sim);
    QVERIFY(!file.isEmpty());
    OtherRun other;
    QVERIFY(other.start());

    const UnattendedRun lockedOut = runUnattended(sim, file);
    QVERIFY(lockedOut.finished);
    QCOMPARE(lockedOut.exitCode, 4);
    QCOMPARE(lockedOut.messages, QStringList{lockedOutLine(other.pid())});
    QCOMPARE(writingCalls(sim), QStringList());
    QVERIFY(!sim.callNames().contains(QStringLiteral("USBConnect")));
    QVERIFY(!sim.hasStoredState());

    other.end();
    const UnattendedRun after = runUnattended(sim, file);
    QVERIFY(after.finished);
    QCOMPARE(after.exitCode, 0);
    QCOMPARE(after.messages, QStringList());
    QCOMPARE(sim.storedRecord(0, "TimeParms")[1], 1500);
}

void TestRunLock::connectedWindowLocksOutTheUnattendedRun_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("leave"); // the connection ends by Cancel, not by unticking
    QTest::newRow("Auto-Connect, unticked") << "CheckCnct" << false;
    QTest::newRow("RS-232, unticked") << "CheckCnct232" << false;
    QTest::newRow("Auto-Connect, Cancel") << "CheckCnct" << true;
}

// While a person's window is connected, an unattended run on the same reader writes nothing;
// once the window's connection has ended, it configures the reader.
void TestRunLock::connectedWindowLocksOutTheUnattendedRun() {
    QFETCH(QString, box);
    QFETCH(bool, leave);
    FormFixture t;
    QCheckBox* connectBox = nullptr;
    QVERIFY(showReadyToConnect(t, box, connectBox));
    QVERIFY(t.person().clickBox(connectBox));
    QVERIFY2(connectBox->isChecked(), qPrintable(t.dialogs.texts().join(" | ")));
    const QString file = writeFile(t.sim);
    QVERIFY(!file.isEmpty());
    t.sim.clearCalls();

    const UnattendedRun lockedOut = runUnattended(t.sim, file);
    QVERIFY(lockedOut.finished);
    QCOMPARE(lockedOut.exitCode, 4);
    QCOMPARE(lockedOut.messages, QStringList{lockedOutLine(QCoreApplication::applicationPid())});
    QCOMPARE(writingCalls(t.sim), QStringList());
    QVERIFY(!t.sim.hasStoredState());

    if (leave) {
        QVERIFY(t.person().clickButton(t.ui().CancelButton));
    } else {
        QVERIFY(t.person().clickBox(connectBox));
        QVERIFY(!connectBox->isChecked());
    }
    const UnattendedRun after = runUnattended(t.sim, file);
    QVERIFY(after.finished);
    QCOMPARE(after.exitCode, 0);
    QCOMPARE(t.sim.storedRecord(0, "TimeParms")[1], 1500);
    QCOMPARE(t.dialogs.texts(), QStringList());
}

void TestRunLock::windowConnectWhileAnotherRunHoldsTheLock_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("killed"); // the other run was killed, leaving its lock file
    QTest::newRow("Auto-Connect") << "CheckCnct" << false;
    QTest::newRow("RS-232") << "CheckCnct232" << false;
    QTest::newRow("Auto-Connect, the other run killed") << "CheckCnct" << true;
}

// The connect fails before the reader is asked, says why, and unticks its box; a lock left by
// a run that was killed stands in no one's way.
void TestRunLock::windowConnectWhileAnotherRunHoldsTheLock() {
    QFETCH(QString, box);
    QFETCH(bool, killed);
    OtherRun other;
    QVERIFY(other.start());
    if (killed) {
        other.kill();
        QVERIFY(QFile::exists(RunLock::place()));
    }
    FormFixture t;
    QCheckBox* connectBox = nullptr;
    QVERIFY(showReadyToConnect(t, box, connectBox));
    t.sim.clearCalls();
    QVERIFY(t.person().clickBox(connectBox));

    if (killed) {
        QVERIFY2(connectBox->isChecked(), qPrintable(t.dialogs.texts().join(" | ")));
        QCOMPARE(t.dialogs.texts(), QStringList());
        return;
    }
    QVERIFY(!connectBox->isChecked());
    QCOMPARE(t.dialogs.shown().size(), 1);
    QCOMPARE(t.dialogs.texts().constFirst(), lockedOutMessage(other.pid()));
    const QStringList calls = t.sim.callNames();
    QVERIFY2(!calls.contains(QStringLiteral("USBConnect")) &&
                 !calls.contains(QStringLiteral("ComConnect")) &&
                 !calls.contains(QStringLiteral("ComConnectPort")) &&
                 !calls.contains(QStringLiteral("ReadCfg")),
             qPrintable(calls.join(' ')));
}

void TestRunLock::onlyALiveOwnerKeepsTheLock_data() {
    QTest::addColumn<QString>("lockFile"); // how the lock file is left
    QTest::addColumn<int>("exitCode");
    QTest::newRow("empty file") << "empty" << 0;
    QTest::newRow("unreadable file") << "unreadable" << 0;
    QTest::newRow("not a lock file") << "foreign" << 0;
    QTest::newRow("owner killed") << "killed" << 0;
    QTest::newRow("live owner") << "live" << 4;
}

// A lock file without a live owner (left empty by a run killed as it made it, unreadable,
// another program's, or its owner killed) is taken over; only a live owner makes the run
// wait and end with status 4, naming the owner's process.
void TestRunLock::onlyALiveOwnerKeepsTheLock() {
    QFETCH(QString, lockFile);
    QFETCH(int, exitCode);
    SimulatorFixture sim;
    sim.start(R::usbReader());
    const QString file = writeFile(sim);
    QVERIFY(!file.isEmpty());
    OtherRun other;
    const QString lockPath = RunLock::place();
    if (lockFile == u"live" || lockFile == u"killed") {
        QVERIFY(other.start());
        if (lockFile == u"killed")
            other.kill();
    } else {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (lockFile == u"foreign")
            lock.write("locked by hand\n");
        lock.close();
        if (lockFile == u"unreadable")
            QVERIFY(lock.setPermissions(QFileDevice::Permissions()));
    }
    QVERIFY(QFile::exists(lockPath));

    const UnattendedRun run = runUnattended(sim, file);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 4) {
        QCOMPARE(run.messages, QStringList{lockedOutLine(other.pid())});
        QVERIFY(!sim.hasStoredState());
        return;
    }
    QCOMPARE(run.messages, QStringList());
    // Said every time, whatever the file held.
    QVERIFY2(run.errors.contains("taken over"), run.errors.constData());
    QCOMPARE(sim.storedRecord(0, "TimeParms")[1], 1500);
    // The run let the lock go: the next run takes it at once.
    QVERIFY(!QFile::exists(lockPath));
}

QTEST_MAIN(TestRunLock)
#include "tst_runlock.moc"
