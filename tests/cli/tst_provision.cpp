// tormelinctl provision on a bench of simulated readers: the real program waits, the test
// plugs and unplugs readers by replacing the scenario file, and each step waits for the line
// the program prints, never for time.
#include "cli/ctlprocess.h"
#include "e2e/hwgfile.h"
#include "support/simulator.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTest>

#include <csignal>

namespace {

// Long enough for a loaded machine under the sanitizers; only a broken program waits it out.
constexpr int kPatience = 60000;

// A reader of the bench, known to the simulator by its serial.
QString benchReader(const QString& serial) {
    return SimulatorFixture::usbReader(0, 0x0561, "serial " + serial + "\n");
}

// tormelinctl provision in the fixture's folder, without a display, read line by line.
class Provision {
public:
    Provision(const SimulatorFixture& sim, const QStringList& arguments, const QString& faults) {
        prepareCtl(process_, sim, faults);
        process_.start(QStringLiteral(TORMELIN_BIN_DIR "/tormelinctl"),
                       QStringList{"provision"} + arguments);
    }
    ~Provision() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // The next line on standard output; empty when none came (the program ended or stalls).
    QByteArray nextLine() {
        while (!process_.canReadLine() && process_.waitForReadyRead(kPatience)) {
        }
        return process_.readLine().trimmed();
    }
    // Waits until the program says on standard error that it waits for readers.
    bool waiting() {
        process_.setReadChannel(QProcess::StandardError);
        while (!errors_.contains("Waiting for readers") && process_.waitForReadyRead(kPatience))
            errors_ += process_.readAllStandardError();
        process_.setReadChannel(QProcess::StandardOutput);
        return errors_.contains("Waiting for readers");
    }
    QJsonObject nextObject() { return QJsonDocument::fromJson(nextLine()).object(); }
    void signal(int number) { ::kill(pid_t(process_.processId()), number); }
    // The exit status; -1 when it crashed or did not end.
    int finish() {
        if (!process_.waitForFinished(kPatience))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    QByteArray errors() { return errors_ + process_.readAllStandardError(); }

private:
    QProcess process_;
    QByteArray errors_;
};

// Plugs and unplugs readers in one step: the simulator's next look finds the file whole.
void attach(const SimulatorFixture& sim, const QStringList& serials) {
    QString text = QStringLiteral("# the bench\n");
    for (const QString& serial : serials)
        text += benchReader(serial);
    QSaveFile file(sim.scenarioPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    QVERIFY(file.commit());
}

// What the state file holds for the reader with this serial: "address N" and the hold time.
QString stored(const SimulatorFixture& sim, const QString& serial) {
    QFile file(sim.statePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList sections = QString::fromUtf8(file.readAll()).split("\nreader ");
    for (const QString& section : sections) {
        if (!section.contains("\nserial " + serial + "\n"))
            continue;
        const QStringList lines = section.split(u'\n');
        QString address;
        QString hold;
        for (const QString& line : lines) {
            if (line.startsWith("address "))
                address = line;
            if (line.startsWith("TimeParms "))
                hold = line.section(u' ', 2, 2);
        }
        return address + " hold " + hold;
    }
    return {};
}

// The rows of an RFC 4180 file without quoted fields, each split at its commas.
QList<QStringList> csvRows(const QByteArray& text) {
    QList<QStringList> rows;
    for (const QByteArray& line : text.split('\n'))
        if (!line.isEmpty())
            rows << QString::fromUtf8(line.endsWith('\r') ? line.chopped(1) : line + "<no CR>")
                        .split(u',');
    return rows;
}

} // namespace

class TestProvision : public QObject {
    Q_OBJECT

private slots:
    void benchOfReaders();
    void endsOnASignalOrACount_data();
    void endsOnASignalOrACount();
    void refusedBeforeWaiting_data();
    void refusedBeforeWaiting();
    void addressKeptByAFailedReaderIsNotGivenAgain();
    void lostLogRowFailsTheRun_data();
    void lostLogRowFailsTheRun();
    void readerWithoutAnAddressFails();
};

// Three readers one after another (the second one's WriteCfg fails), one staying attached
// while the next is plugged in beside it, then a pair plugged together; each gets the next
// address from 10, each is done once, and the log says what the readers hold.
void TestProvision::benchOfReaders() {
    SimulatorFixture sim;
    sim.start("# nothing attached yet\n");
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    Provision run(sim,
                  {"site.hwg", "--json", "--address-from", "10", "--log", "bench.csv",
                   "--backup-dir", "backups", "--interval", "20"},
                  "WriteCfg:5:2:1");
    QVERIFY(run.waiting());

    struct Step {
        QStringList attached;
        QList<int> indexes; // the lines the step brings, in order
    };
    const QList<Step> steps{{{"A"}, {0}},               // plugged in
                            {{"A", "B"}, {1}},          // A stays: not touched again
                            {{"B", "C"}, {1}},          // A out, C in beside B
                            {{"B", "D", "E"}, {1, 2}}}; // a pair plugged in together
    QList<QJsonObject> lines;
    for (const Step& step : steps) {
        attach(sim, step.attached);
        for (int index : step.indexes) {
            lines << run.nextObject();
            QCOMPARE(lines.last().value("index").toInt(), index);
        }
    }
    // Waiting, provision leaves the run lock to others: list answers at once.
    QProcess list;
    prepareCtl(list, sim, {});
    list.start(QStringLiteral(TORMELIN_BIN_DIR "/tormelinctl"), {"--json", "list"});
    QVERIFY(list.waitForFinished(kPatience));
    QCOMPARE(list.exitCode(), 0);
    QList<int> listed;
    for (const QJsonValue& reader :
         QJsonDocument::fromJson(list.readAllStandardOutput())["readers"].toArray())
        listed << reader["address"].toInt();
    QCOMPARE(listed, (QList<int>{0, 12, 13}));

    run.signal(SIGINT);
    QCOMPARE(run.nextObject(),
             (QJsonObject{
                 {"summary",
                  QJsonObject{{"written", 4}, {"unchanged", 0}, {"failed", 1}, {"unlogged", 0}}}}));
    QCOMPARE(run.finish(), 5);
    QCOMPARE(run.nextLine(), QByteArray()); // nothing else on standard output

    const QStringList serials{"A", "B", "C", "D", "E"};
    const QStringList statuses{"written", "failed", "written", "written", "written"};
    // The failed write gives B its address back, and its new one to the next reader.
    const QList<int> addresses{10, 0, 11, 12, 13};
    const QList<QStringList> log = csvRows([&] {
        QFile file(sim.dir() + "/bench.csv");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    QCOMPARE(log.value(0), (QStringList{"time", "index", "old_address", "address", "firmware",
                                        "status", "reason", "fields", "backup"}));
    QCOMPARE(log.size(), 1 + serials.size());
    for (int i = 0; i < serials.size(); ++i) {
        const QJsonObject& line = lines.at(i);
        const QStringList& row = log.at(i + 1);
        QCOMPARE(line.value("status").toString(), statuses.at(i));
        QCOMPARE(line.value("old_address").toInt(), 0);
        QCOMPARE(line.value("address").toInt(), addresses.at(i));
        QCOMPARE(line.value("firmware").toString(), QStringLiteral("v05.61"));
        QVERIFY(QFile::exists(line.value("backup").toString()));
        QCOMPARE(row.value(3), QString::number(addresses.at(i)));
        QCOMPARE(row.value(5), statuses.at(i));
        QCOMPARE(row.value(0), line.value("time").toString());
        // The reader holds what the log says: its address, and the file only when written.
        QCOMPARE(stored(sim, serials.at(i)),
                 QStringLiteral("address %1 hold %2")
                     .arg(row.value(3), statuses.at(i) == u"written" ? "1234" : "900"));
    }
    // Worded as every command words a failed call: the call, its code and what it means.
    QVERIFY2(lines.at(1).value("reason").toString().startsWith("WriteCfg failed with code 5: "),
             qPrintable(lines.at(1).value("reason").toString()));
    QVERIFY(lines.at(0).value("fields").toArray().contains("iIDHoldTO"));
}

void TestProvision::endsOnASignalOrACount_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("signal"); // 0: none sent, the count ends the run
    QTest::addColumn<int>("written");
    QTest::newRow("Ctrl+C while waiting") << QStringList{} << SIGINT << 0;
    QTest::newRow("TERM while waiting") << QStringList{} << SIGTERM << 0;
    QTest::newRow("after one reader") << QStringList{"--count", "1"} << 0 << 1;
}

// Nothing failed: status 0 and the summary as the last line, whatever ends the run.
void TestProvision::endsOnASignalOrACount() {
    QFETCH(QStringList, arguments);
    QFETCH(int, signal);
    QFETCH(int, written);
    SimulatorFixture sim;
    sim.start(signal ? QStringLiteral("# nothing attached\n") : benchReader("A"));
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    Provision run(sim, QStringList{"site.hwg", "--json", "--no-backup"} + arguments, {});
    QVERIFY(run.waiting());
    if (signal)
        run.signal(signal);
    else
        QCOMPARE(run.nextObject().value("status").toString(), QStringLiteral("written"));
    QCOMPARE(run.nextObject(), (QJsonObject{{"summary", QJsonObject{{"written", written},
                                                                    {"unchanged", 0},
                                                                    {"failed", 0},
                                                                    {"unlogged", 0}}}}));
    QCOMPARE(run.finish(), 0);
}

void TestProvision::refusedBeforeWaiting_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("address above 15") << QStringList{"site.hwg", "--address-from", "16"} << 2;
    QTest::newRow("count 0") << QStringList{"site.hwg", "--count", "0"} << 2;
    QTest::newRow("interval not a number") << QStringList{"site.hwg", "--interval", "1s"} << 2;
    QTest::newRow("no file") << QStringList{} << 2;
    QTest::newRow("missing file") << QStringList{"missing.hwg"} << 3;
    QTest::newRow("hold time unquoted") << QStringList{"unquoted.hwg"} << 3;
    QTest::newRow("option of apply") << QStringList{"site.hwg", "--all"} << 2;
}

// A run that cannot do its work ends before it waits, having touched no reader.
void TestProvision::refusedBeforeWaiting() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    SimulatorFixture sim;
    sim.start(benchReader("A"));
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    QVERIFY(writeHwgFile(sim.dir() + "/unquoted.hwg", hwgFile({{19, "900"}})));
    Provision run(sim, arguments, {});
    QCOMPARE(run.finish(), status);
    QVERIFY2(!run.errors().contains("Waiting for readers"), run.errors().constData());
    QVERIFY(!sim.callNames().contains("USBConnect"));
}

// The first reader's write fails and so does giving its old address back: it keeps address 10,
// is reported failed with it, and the next reader (plugged in once the first is out) gets 11.
void TestProvision::addressKeptByAFailedReaderIsNotGivenAgain() {
    SimulatorFixture sim;
    sim.start("# nothing attached yet\n");
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    Provision run(sim,
                  {"site.hwg", "--json", "--address-from", "10", "--no-backup", "--interval", "20",
                   "--count", "2"},
                  "WriteCfg:1048586:1:1;SetLUID:1048586:2:1");
    QVERIFY(run.waiting());
    attach(sim, {"A"});
    const QJsonObject first = run.nextObject();
    QCOMPARE(first.value("status").toString(), QStringLiteral("failed"));
    QCOMPARE(first.value("address").toInt(), 10);
    attach(sim, {});
    attach(sim, {"B"});
    const QJsonObject second = run.nextObject();
    QCOMPARE(second.value("status").toString(), QStringLiteral("written"));
    QCOMPARE(second.value("address").toInt(), 11);
    QCOMPARE(run.finish(), 5);
    QCOMPARE(stored(sim, "A"), QStringLiteral("address 10 hold 900"));
    QCOMPARE(stored(sim, "B"), QStringLiteral("address 11 hold 1234"));
}

void TestProvision::lostLogRowFailsTheRun_data() {
    QTest::addColumn<QString>("log");
    QTest::newRow("full disk") << "/dev/full";
    QTest::newRow("folder removed") << "gone/bench.csv";
}

// A row the log cannot take fails the run and is counted, and standard error says why; the
// reader's outcome is printed all the same.
void TestProvision::lostLogRowFailsTheRun() {
    QFETCH(QString, log);
    SimulatorFixture sim;
    sim.start(benchReader("A"));
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    Provision run(sim, {"site.hwg", "--json", "--no-backup", "--count", "1", "--log", log}, {});
    QVERIFY(run.waiting());
    QCOMPARE(run.nextObject().value("status").toString(), QStringLiteral("written"));
    QCOMPARE(run.nextObject(),
             (QJsonObject{
                 {"summary",
                  QJsonObject{{"written", 1}, {"unchanged", 0}, {"failed", 0}, {"unlogged", 1}}}}));
    QCOMPARE(run.finish(), 5);
    QVERIFY2(run.errors().contains("was not written to the log"), run.errors().constData());
    QCOMPARE(stored(sim, "A"), QStringLiteral("address 0 hold 1234"));
}

// A reader whose GetLUID fails has no address: it fails with the call, nothing is written and
// no address is made up for it.
void TestProvision::readerWithoutAnAddressFails() {
    SimulatorFixture sim;
    sim.start(benchReader("A"));
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    Provision run(sim, {"site.hwg", "--json", "--no-backup", "--count", "1"}, "GetLUID:0");
    QVERIFY(run.waiting());
    const QJsonObject line = run.nextObject();
    QCOMPARE(line.value("status").toString(), QStringLiteral("failed"));
    QVERIFY(line.value("address").isNull());
    QVERIFY2(line.value("reason").toString().contains("GetLUID failed with code 0"),
             qPrintable(line.value("reason").toString()));
    QCOMPARE(run.finish(), 5);
    QVERIFY(!sim.hasStoredState());
}

QTEST_GUILESS_MAIN(TestProvision)
#include "tst_provision.moc"
