// A recording of the reader library's calls, made by the real programs against the simulator
// and played back by it: the same outcome as the recorded run, a clear line where a run asks
// otherwise, and card data left out unless asked for.
#include "cli/ctlprocess.h"
#include "e2e/hwgfile.h"
#include "support/simulator.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// One run of a program: tormelinctl with its arguments, or the window's unattended run of a
// file (arguments: the file alone).
struct Command {
    bool window = false;
    QStringList arguments;
};

struct Run {
    int status = -1;
    QByteArray out; // tormelinctl: standard output; the window: its message boxes
    QByteArray err;
    QStringList calls;
};

using Variables = QList<std::pair<QString, QString>>;

Run run(SimulatorFixture& sim, const Command& command, const Variables& variables = {},
        const QString& faults = QString()) {
    sim.clearCalls();
    const QString messageLog = sim.dir() + QStringLiteral("/messages.log");
    QFile::remove(messageLog);
    QProcess process;
    prepareCtl(process, sim, faults);
    QProcessEnvironment env = process.processEnvironment();
    if (command.window) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TORMELIN_MESSAGE_LOG", messageLog);
    }
    for (const auto& [name, value] : variables)
        env.insert(name, value);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TORMELIN_BIN_DIR "/") +
                      (command.window ? QStringLiteral("tormelin") : QStringLiteral("tormelinctl")),
                  command.arguments);
    Run result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    if (command.window) {
        QFile log(messageLog);
        result.out = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
    result.calls = sim.calls();
    return result;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QList<QJsonObject> recordedLines(const QString& path) {
    QList<QJsonObject> lines;
    for (const QByteArray& line : readAll(path).split('\n'))
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    return lines;
}

QString twoUsbReaders() {
    return SimulatorFixture::usbReader(2, 0x0312) + SimulatorFixture::usbReader(5);
}

const QRegularExpression& divergenceLine() {
    static const QRegularExpression line(
        QStringLiteral("replay diverged at call (\\d+): expected ([^,\\n]+), got ([^\\n]+)"));
    return line;
}

} // namespace

class TestRecording : public QObject {
    Q_OBJECT

private slots:
    void replayGivesTheRecordedRun_data();
    void replayGivesTheRecordedRun();
    void anotherCommandDiverges();
    void lenientReplaySkipsAndAsksTheScenario_data();
    void lenientReplaySkipsAndAsksTheScenario();
    void cardDataIsLeftOutUnlessKept_data();
    void cardDataIsLeftOutUnlessKept();
    void recordingThatCannotBeWrittenIsAUsageError();
    void doctorRecordsADiagnosticSession();
    void killedRunKeepsEveryCallBeforeIt();
};

void TestRecording::replayGivesTheRecordedRun_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("window");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("faults");
    QTest::addColumn<int>("status");
    QTest::newRow("apply over two readers")
        << twoUsbReaders() << false << QStringList{"apply", "site.hwg", "--all", "--no-backup"}
        << "" << 0;
    QTest::newRow("unattended run")
        << SimulatorFixture::usbReader(2) << true << QStringList{"site.hwg"} << "" << 0;
    QTest::newRow("failing write")
        << SimulatorFixture::usbReader(2) << false
        << QStringList{"apply", "site.hwg", "--no-backup"} << "WriteCfg:1048586" << 5;
}

// Recorded, the run is the run unrecorded (output, status, calls); played back without the
// readers, it is the recorded run again, and the state file is left alone.
void TestRecording::replayGivesTheRecordedRun() {
    QFETCH(QString, scenario);
    QFETCH(bool, window);
    QFETCH(QStringList, arguments);
    QFETCH(QString, faults);
    QFETCH(int, status);
    SimulatorFixture sim;
    sim.start(scenario);
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    const Command command{window, arguments};
    const QString recording = sim.dir() + "/run.jsonl";

    const Run plain = run(sim, command, {}, faults);
    QCOMPARE(plain.status, status);
    QVERIFY(!plain.calls.isEmpty());
    QFile::remove(sim.statePath());
    const Run recorded = run(sim, command, {{"TORMELIN_RECORD", recording}}, faults);
    QCOMPARE(recorded.status, plain.status);
    QCOMPARE(recorded.out, plain.out);
    QCOMPARE(recorded.calls, plain.calls);

    const QList<QJsonObject> lines = recordedLines(recording);
    QCOMPARE(lines.size(), recorded.calls.size() + 1);
    QCOMPARE(lines.first().value("recording").toInt(), 1);
    QCOMPARE(lines.first().value("program").toString(),
             window ? QStringLiteral("tormelin") : QStringLiteral("tormelinctl"));
    QCOMPARE(lines.first().value("library_version").toArray(), (QJsonArray{3, 1, 0}));
    QCOMPARE(lines.at(1).value("n").toInt(), 1);

    const QByteArray stored = readAll(sim.statePath());
    const Run replayed = run(sim, command, {{"VELCONSIM_REPLAY", recording}});
    QCOMPARE(replayed.status, recorded.status);
    QCOMPARE(replayed.out, recorded.out);
    QCOMPARE(replayed.calls, recorded.calls);
    QVERIFY2(!replayed.err.contains("replay diverged"), replayed.err.constData());
    QCOMPARE(readAll(sim.statePath()), stored);
}

// The recording of one reader's apply played back to an apply of the other: the first call
// that differs names both, on standard error and in the call log, and every call after it
// fails, which the program reports as a failed reader.
void TestRecording::anotherCommandDiverges() {
    SimulatorFixture sim;
    sim.start(twoUsbReaders());
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    const QString recording = sim.dir() + "/run.jsonl";
    const Run recorded = run(sim, {false, {"apply", "site.hwg", "--index", "1", "--no-backup"}},
                             {{"TORMELIN_RECORD", recording}});
    QCOMPARE(recorded.status, 0);

    const Run replayed = run(sim, {false, {"apply", "site.hwg", "--index", "0", "--no-backup"}},
                             {{"VELCONSIM_REPLAY", recording}});
    const auto match = divergenceLine().match(QString::fromUtf8(replayed.err));
    QVERIFY2(match.hasMatch(), replayed.err.constData());
    QCOMPARE(match.captured(2), QStringLiteral("SetActDev 1"));
    QCOMPARE(match.captured(3), QStringLiteral("SetActDev 0"));
    // The line names the program's call that diverged: the calls before it were answered.
    const int at = match.captured(1).toInt();
    const QStringList calls = replayed.calls;
    QCOMPARE(calls.at(at - 1), match.captured(0));
    QCOMPARE(calls.at(at), QStringLiteral("SetActDev 0 -> 0"));
    QCOMPARE(calls.mid(0, at - 1), recorded.calls.mid(0, at - 1));
    QCOMPARE(replayed.err.count("replay diverged"), 1);
    QCOMPARE(replayed.status, 5);
}

void TestRecording::lenientReplaySkipsAndAsksTheScenario_data() {
    QTest::addColumn<bool>("insert");
    QTest::newRow("a call the program no longer makes") << true;
    QTest::newRow("a version query the recording lacks") << false;
}

// A recording of another program version: strict playback stops at the first difference,
// lenient playback skips a recorded call the program does not make and lets the scenario
// answer a query the recording lacks, so the run ends as recorded.
void TestRecording::lenientReplaySkipsAndAsksTheScenario() {
    QFETCH(bool, insert);
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(2));
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    const QString recording = sim.dir() + "/run.jsonl";
    const Command command{false, {"list"}};
    const Run recorded = run(sim, command, {{"TORMELIN_RECORD", recording}});
    QCOMPARE(recorded.status, 0);

    // The program's first call asks for the library's version: a SetLUID 9 recorded after
    // it, or the query taken out.
    QList<QByteArray> lines = readAll(recording).split('\n');
    QVERIFY(lines.value(1).contains("\"call\": \"GetLibVersion\""));
    QString strictExpects;
    if (insert) {
        lines.insert(2, R"({"n": 2, "t_ms": 0, "call": "SetLUID", "in": {"address": 9},)"
                        R"( "out": {}, "ret": 1})");
        strictExpects = QStringLiteral("SetLUID 9");
    } else {
        lines.removeAt(1);
        strictExpects = recorded.calls.value(1).section(QStringLiteral(" -> "), 0, 0);
    }
    QVERIFY(writeAll(recording, lines.join('\n')));

    const Run strict = run(sim, command, {{"VELCONSIM_REPLAY", recording}});
    const auto match = divergenceLine().match(QString::fromUtf8(strict.err));
    QVERIFY2(match.hasMatch(), strict.err.constData());
    QCOMPARE(match.captured(2), strictExpects);
    QVERIFY(strict.status != 0);

    const Run lenient =
        run(sim, command, {{"VELCONSIM_REPLAY", recording}, {"VELCONSIM_REPLAY_MODE", "lenient"}});
    QVERIFY2(!lenient.err.contains("replay diverged"), lenient.err.constData());
    QCOMPARE(lenient.status, recorded.status);
    QCOMPARE(lenient.out, recorded.out);
}

void TestRecording::cardDataIsLeftOutUnlessKept_data() {
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("idBytes");
    QTest::addColumn<QString>("cards");
    QTest::newRow("left out") << Variables{} << QStringList{} << "0000000000000000"
                              << "redacted";
    QTest::newRow("kept by option")
        << Variables{} << QStringList{"--record-cards"} << "7856341204000000"
        << "kept";
    QTest::newRow("kept by variable")
        << Variables{{"TORMELIN_RECORD_CARDS", "1"}} << QStringList{} << "7856341204000000"
        << "kept";
}

// GET ID's card in a recording: as many bits, all zeros, unless the card data is asked for;
// what the program shows is the same either way.
void TestRecording::cardDataIsLeftOutUnlessKept() {
    QFETCH(Variables, variables);
    QFETCH(QStringList, options);
    QFETCH(QString, idBytes);
    QFETCH(QString, cards);
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(0, 0x0561,
                                          "Flags 0 0 0 1 0 0 0 1\n"
                                          "card 35 00 00 00 04 12 34 56 78\n"));
    const QString recording = sim.dir() + "/card.jsonl";
    const Run plain = run(sim, {false, {"card"}});
    QCOMPARE(plain.status, 0);
    const Run recorded =
        run(sim, {false, QStringList{"--record", recording} + options + QStringList{"card"}},
            variables);
    QCOMPARE(recorded.status, 0);
    QCOMPARE(recorded.out, plain.out);
    QVERIFY(recorded.out.contains("35 bits"));

    const QList<QJsonObject> lines = recordedLines(recording);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first().value("cards").toString(), cards);
    int cardCalls = 0;
    for (const QJsonObject& line : lines) {
        if (line.value("call").toString() != u"GetActiveID")
            continue;
        ++cardCalls;
        QCOMPARE(line.value("ret").toInt(), 35);
        QCOMPARE(line.value("in").toObject().value("size").toInt(), 8);
        QCOMPARE(line.value("out").toObject().value("idBytes").toString(), idBytes);
    }
    QVERIFY(cardCalls > 0);
    QCOMPARE(readAll(recording).contains("78563412"), cards == u"kept");
}

void TestRecording::recordingThatCannotBeWrittenIsAUsageError() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(2));
    const Run refused =
        run(sim, {false, {"--record", sim.dir() + "/no/such/folder/r.jsonl", "list"}});
    QCOMPARE(refused.status, 2);
    QVERIFY(refused.err.contains("cannot write the recording"));
    const Run cardsAlone = run(sim, {false, {"--record-cards", "list"}});
    QCOMPARE(cardsAlone.status, 2);
}

// doctor --record reads every reader and asks the one in quiet mode for its card; doctor
// alone does neither.
void TestRecording::doctorRecordsADiagnosticSession() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(2) +
              SimulatorFixture::usbReader(5, 0x0561,
                                          "Flags 0 0 0 1 0 0 0 1\n"
                                          "card 35 00 00 00 04 12 34 56 78\n"));
    const QString recording = sim.dir() + "/doctor.jsonl";
    const Run plain = run(sim, {false, {"doctor"}});
    QCOMPARE(plain.status, 0);
    QVERIFY(plain.calls.filter("GetActiveID").isEmpty());

    const Run recorded = run(sim, {false, {"doctor", "--record", recording}});
    QCOMPARE(recorded.status, 0);
    const QStringList out = QString::fromUtf8(recorded.out).split(u'\n');
    QVERIFY2(out.contains("recorded: reader 0 read"), recorded.out.constData());
    QVERIFY2(out.contains("recorded: reader 1 read, quiet mode, GET ID: 35 bits"),
             recorded.out.constData());
    QCOMPARE(recorded.calls.filter("GetActiveID").size(), 1);
    // Each reader made active and read.
    const QString calls = recorded.calls.join(u'\n');
    QVERIFY(calls.contains(QRegularExpression("SetActDev 0 -> 1\n(.*\n)*ReadCfg -> 1")));
    QVERIFY(calls.contains(QRegularExpression("SetActDev 1 -> 1\n(.*\n)*ReadCfg -> 1")));
    QCOMPARE(recordedLines(recording).size(), recorded.calls.size() + 1);

    const Run replayed = run(sim, {false, {"doctor", "--record", sim.dir() + "/again.jsonl"}},
                             {{"VELCONSIM_REPLAY", recording}});
    QCOMPARE(replayed.calls, recorded.calls);
    QVERIFY(!replayed.err.contains("replay diverged"));
}

// Each call reaches the file as it returns: a run killed in the middle (card --watch asks for
// the card until stopped) leaves every call it made, each line whole.
void TestRecording::killedRunKeepsEveryCallBeforeIt() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(0, 0x0561,
                                          "Flags 0 0 0 1 0 0 0 1\n"
                                          "card 35 00 00 00 04 12 34 56 78\n"));
    const QString recording = sim.dir() + "/watch.jsonl";
    QProcess process;
    prepareCtl(process, sim, QString());
    process.start(QStringLiteral(TORMELIN_BIN_DIR "/tormelinctl"),
                  {"--record", recording, "card", "--watch"});
    QTRY_VERIFY_WITH_TIMEOUT(sim.callNames().count("GetActiveID") >= 3, 30000);
    process.kill();
    QVERIFY(process.waitForFinished(30000));

    const QByteArray text = readAll(recording);
    QVERIFY(text.endsWith('\n'));
    const QList<QJsonObject> lines = recordedLines(recording);
    QStringList recorded;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QVERIFY2(!lines.at(i).isEmpty(), "a line that is not whole");
        QCOMPARE(lines.at(i).value("n").toInt(), i);
        recorded << lines.at(i).value("call").toString();
    }
    // The simulator logs a call before the binding writes it: at most the last is missing.
    const QStringList logged = sim.callNames();
    QVERIFY(logged.size() - recorded.size() <= 1);
    QCOMPARE(logged.mid(0, recorded.size()), recorded);
}

QTEST_GUILESS_MAIN(TestRecording)
#include "tst_recording.moc"
