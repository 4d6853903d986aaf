// The real program, run unattended with a configuration file against the simulator: it
// writes the reader, ends by itself, and tells its caller how it went.
#include "hwgfile.h"
#include "support/simulator.h"
#include "unattendedrun.h"

#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

struct Run {
    bool finished = false;
    int exitCode = -1;
    QByteArray errors;
};

// A message box would wait for a person: a run that does not end by itself fails.
Run runProgram(const SimulatorFixture& sim, const QStringList& arguments,
               const QString& platform = QStringLiteral("offscreen"),
               const QString& wrapper = QString()) {
    QProcess process;
    QProcessEnvironment env = sim.processEnvironment();
    env.insert("QT_QPA_PLATFORM", platform);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(sim.dir());
    const QString program = QStringLiteral(TORMELIN_BIN_DIR "/tormelin");
    if (wrapper.isEmpty())
        process.start(program, arguments);
    else
        process.start(wrapper, QStringList{"-a", program} + arguments);
    Run run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.errors = process.readAllStandardError();
    return run;
}

} // namespace

class TestUnattended : public QObject {
    Q_OBJECT
private slots:
    void writesTheFileAndEnds();
    void sameFileAgainWritesNothing();
    void fileTheReaderHoldsOtherwiseIsWrittenOnce_data();
    void fileTheReaderHoldsOtherwiseIsWrittenOnce();
    void fieldSentAsAnotherNumberIsRefused_data();
    void fieldSentAsAnotherNumberIsRefused();
    void pathWithABlankIsOnePath();
    void bareXServerWithoutWindowManager();
    void byteOrderMarkBeforeLine1();
    void messageLogKeepsOneLineABox();
};

void TestUnattended::writesTheFileAndEnds() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(0, 0x0561));
    const QString file = sim.dir() + "/reader.hwg";
    QVERIFY(writeHwgFile(file, hwgFile()));
    const Run run = runProgram(sim, {file});
    QVERIFY2(run.finished, "the unattended run did not end by itself");
    QCOMPARE(run.exitCode, 0);
    QVERIFY(sim.callNames().contains(QStringLiteral("WriteCfg")));
    QCOMPARE(sim.storedRecord(0, "TimeParms")[1], 1234);
    QCOMPARE(sim.storedRecord(0, "Flags")[3], 1);
    QCOMPARE(sim.storedRecord(0, "IDDispParms")[1], 40);
    // Leaving this way neither releases the reader nor saves the window position.
    QVERIFY(!sim.callNames().contains(QStringLiteral("USBDisconnect")));
}

void TestUnattended::sameFileAgainWritesNothing() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(0, 0x0561));
    const QString file = sim.dir() + "/reader.hwg";
    QVERIFY(writeHwgFile(file, hwgFile()));
    QCOMPARE(runProgram(sim, {file}).exitCode, 0);
    sim.clearCalls();
    const Run again = runProgram(sim, {file});
    QVERIFY(again.finished);
    QCOMPARE(again.exitCode, 0);
    QVERIFY(sim.callNames().contains(QStringLiteral("ReadCfg")));
    QVERIFY(!sim.callNames().contains(QStringLiteral("WriteCfg")));
    QVERIFY(!sim.callNames().contains(QStringLiteral("SetFlags")));
}

using Lines = QMap<int, QByteArray>;

// Boxes the write sends otherwise than the file holds them: the reader then holds what the
// write sent, and the same file applied again must find nothing to write.
void TestUnattended::fileTheReaderHoldsOtherwiseIsWrittenOnce_data() {
    QTest::addColumn<Lines>("lines");
    QTest::newRow("ID hex ticked (never sent)") << Lines{{41, "1"}};
    QTest::newRow("special format without Fac Hex") << Lines{{39, "1"}, {40, "0"}};
    QTest::newRow("Fac Hex without special format") << Lines{{39, "0"}, {40, "1"}};
    QTest::newRow("LED colours without SDK control") << Lines{{29, "0"}, {30, "1"}, {31, "1"}};
    for (int line : {27, 28, 30, 31, 32, 35, 36, 37, 39, 40, 41})
        QTest::addRow("line %d greyed", line) << Lines{{line, "2"}};
}

void TestUnattended::fileTheReaderHoldsOtherwiseIsWrittenOnce() {
    QFETCH(Lines, lines);
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(0, 0x0561));
    const QString file = sim.dir() + "/reader.hwg";
    QVERIFY(writeHwgFile(file, hwgFile(lines)));
    const Run first = runProgram(sim, {file});
    QVERIFY(first.finished);
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(sim.callNames().count(QStringLiteral("WriteCfg")), 1);
    sim.clearCalls();
    const Run second = runProgram(sim, {file});
    QVERIFY(second.finished);
    QCOMPARE(second.exitCode, 0);
    QVERIFY(sim.callNames().contains(QStringLiteral("ReadCfg")));
    QVERIFY(!sim.callNames().contains(QStringLiteral("WriteCfg")));
}

// A text the reader would store as another number is not written: the run names the field
// and ends with status 5, and the reader keeps what it held.
void TestUnattended::fieldSentAsAnotherNumberIsRefused_data() {
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QString>("field"); // empty: accepted
    QTest::newRow("blank before a quoted line") << Lines{{2, " \"45\""}} << "iELDelim";
    QTest::newRow("ENTER code past 16 bits") << Lines{{2, "\"70000\""}} << "iELDelim";
    QTest::newRow("total bit count past 16 bits") << Lines{{8, "\"99999\""}} << "iTotalBitCnt";
    QTest::newRow("letters for a code") << Lines{{24, "\"abc\""}} << "iLeadChr0";
    QTest::newRow("time field") << Lines{{19, "\"12 ms\""}} << "Data is valid for";
    // The number a text begins with is the number it holds.
    QTest::newRow("12abc is 12") << Lines{{7, "\"12abc\""}} << QString();
    QTest::newRow("empty is 0") << Lines{{5, "\"\""}} << QString();
    // A USB reader has no card-removed characters: their text is not checked.
    QTest::newRow("Text8 on USB") << Lines{{33, "\"Text8\""}, {34, "\"Tx\""}} << QString();
    QTest::newRow("&H1A is 26") << Lines{{7, "\"&H1A\""}} << QString();
}

void TestUnattended::fieldSentAsAnotherNumberIsRefused() {
    QFETCH(Lines, lines);
    QFETCH(QString, field);
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(0, 0x0561));
    const QString file = sim.dir() + "/reader.hwg";
    QVERIFY(writeHwgFile(file, hwgFile(lines)));
    const QString messageLog = sim.dir() + "/messages.log";
    qputenv("TORMELIN_MESSAGE_LOG", messageLog.toLocal8Bit());
    const Run run = runProgram(sim, {file});
    qunsetenv("TORMELIN_MESSAGE_LOG");
    QVERIFY(run.finished);
    QFile log(messageLog);
    const QString messages = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : "";
    if (field.isEmpty()) {
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(messages.isEmpty(), qPrintable(messages));
        QVERIFY(sim.callNames().contains(QStringLiteral("WriteCfg")));
        return;
    }
    QCOMPARE(run.exitCode, 5);
    QVERIFY2(messages.contains(field) && messages.contains("Nothing was written"),
             qPrintable(messages));
    for (const char* call : {"SetIDDispParms", "SetFlags", "SetTimeParms", "WriteCfg"})
        QVERIFY2(!sim.callNames().contains(QLatin1String(call)), call);
    QVERIFY(!sim.hasStoredState());
}

void TestUnattended::pathWithABlankIsOnePath() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(0, 0x0561));
    const QString file = sim.dir() + "/my reader.hwg";
    QVERIFY(writeHwgFile(file, hwgFile({{19, "\"1500\""}})));
    const Run run = runProgram(sim, {file});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(sim.storedRecord(0, "TimeParms")[1], 1500);
}

// Without a window manager nothing activates a window by itself; the program asks.
void TestUnattended::bareXServerWithoutWindowManager() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty())
        QSKIP("xvfb-run is not installed");
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(0, 0x0561));
    const QString file = sim.dir() + "/reader.hwg";
    QVERIFY(writeHwgFile(file, hwgFile({{19, "\"1700\""}})));
    const Run run = runProgram(sim, {file}, QStringLiteral("xcb"), xvfb);
    QVERIFY2(run.finished, run.errors.constData());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(sim.storedRecord(0, "TimeParms")[1], 1700);
}

// Editors that save UTF-8 may begin the file with a byte-order mark: line 1 is still the
// delimiter between facility code and ID.
void TestUnattended::byteOrderMarkBeforeLine1() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(0, 0x0561));
    const QString file = sim.dir() + "/reader.hwg";
    QVERIFY(writeHwgFile(file, "\xEF\xBB\xBF" + hwgFile({{1, "\"44\""}})));
    const UnattendedRun run = runUnattended(sim, file);
    QVERIFY(run.finished);
    QCOMPARE(run.messages, QStringList());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(sim.storedRecord(0, "IDDispParms")[0], 44);
}

// A message holding text from outside (here a file's name with a line end, a carriage
// return, a tab and a backslash) stays one line of the log.
void TestUnattended::messageLogKeepsOneLineABox() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(0, 0x0561));
    const QString file = sim.dir() + "/site\nA\rB\tC\\D.hwg";
    QByteArray crAlone = hwgFile();
    crAlone.replace("\r\n", "\r");
    QVERIFY(writeHwgFile(file, crAlone));
    const UnattendedRun run = runUnattended(sim, file);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.messages,
             QStringList{"Velcon Configuration Utility\tThe configuration file " + sim.dir() +
                         "/site\\nA\\rB\\tC\\\\D.hwg ends its lines with CR alone, not with "
                         "CR LF or LF; nothing was loaded."});
}

QTEST_GUILESS_MAIN(TestUnattended)
#include "tst_unattended.moc"
