// tormelinctl run as a technician's script runs it: no display, against simulated readers,
// judged by its exit status, its JSON, the call log and what the readers stored.
#include "cli/ctlprocess.h"
#include "e2e/hwgfile.h"
#include "e2e/unattendedrun.h"
#include "support/simulator.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

struct CtlRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// The program in the fixture's folder with no display at all; bounded, never waits.
CtlRun runCtl(const SimulatorFixture& sim, const QStringList& arguments,
              const QString& faults = QString()) {
    QProcess process;
    prepareCtl(process, sim, faults);
    process.start(QStringLiteral(TORMELIN_BIN_DIR "/tormelinctl"), arguments);
    CtlRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QString twoUsbReaders() {
    return SimulatorFixture::usbReader(2) + SimulatorFixture::usbReader(5);
}

// Calls that change a reader: any set call but the selection and the search, the write,
// the address, the reset.
QStringList changingCalls(const SimulatorFixture& sim) {
    static const QRegularExpression selecting(
        QStringLiteral("^Set(ActDev|DevTypeSrch|ComSrchRange)$"));
    QStringList changing;
    for (const QString& name : sim.callNames())
        if ((name.startsWith(u"Set") && !selecting.match(name).hasMatch()) || name == u"WriteCfg" ||
            name.startsWith(u"Reset"))
            changing << name;
    return changing;
}

QStringList statuses(const QJsonObject& report) {
    QStringList list;
    for (const QJsonValue& reader : report.value("readers").toArray())
        list << reader.toObject().value("status").toString();
    return list;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestTormelinctl : public QObject {
    Q_OBJECT

private slots:
    void exitStatuses_data();
    void exitStatuses();
    void listShowsEveryReaderAsJson_data();
    void listShowsEveryReaderAsJson();
    void tablesHoldOneWordAColumn_data();
    void tablesHoldOneWordAColumn();
    void heldRunLockRefusesAndWritesNothing();
    void checkWritesNothingAndNamesTheField();
    void applyAllBacksUpWritesOnceAndRestores();
    void oneReadersFailureStopsNoOther();
    void faultsLeaveOldOrNew_data();
    void faultsLeaveOldOrNew();
    void showIsTheSavedFile();
    void applyStoresWhatTheUnattendedRunStores_data();
    void applyStoresWhatTheUnattendedRunStores();
    void cardGivesTheLastCard();
};

void TestTormelinctl::exitStatuses_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    const QString rs232Only = SimulatorFixture::rs232Reader(3, 7);
    QTest::newRow("list") << twoUsbReaders() << QStringList{"list"} << 0;
    QTest::newRow("unknown command") << twoUsbReaders() << QStringList{"frob"} << 2;
    QTest::newRow("check without file") << twoUsbReaders() << QStringList{"check"} << 2;
    QTest::newRow("reader and all")
        << twoUsbReaders() << QStringList{"check", "site.hwg", "--reader", "2", "--all"} << 2;
    QTest::newRow("missing file") << twoUsbReaders() << QStringList{"check", "missing.hwg"} << 3;
    QTest::newRow("short file") << twoUsbReaders() << QStringList{"apply", "short.hwg"} << 3;
    QTest::newRow("no usb reader") << rs232Only << QStringList{"list"} << 4;
    QTest::newRow("rs232 search") << rs232Only << QStringList{"list", "--rs232", "1-4"} << 0;
    QTest::newRow("no such address")
        << twoUsbReaders() << QStringList{"check", "site.hwg", "--reader", "9"} << 4;
    QTest::newRow("check differs") << twoUsbReaders() << QStringList{"check", "site.hwg"} << 1;
    QTest::newRow("version") << twoUsbReaders() << QStringList{"--version"} << 0;
    QTest::newRow("help") << twoUsbReaders() << QStringList{"--help"} << 0;
    QTest::newRow("doctor") << twoUsbReaders() << QStringList{"doctor"} << 0;
    QTest::newRow("doctor, no reader") << rs232Only << QStringList{"doctor"} << 4;
    QTest::newRow("read fails") << twoUsbReaders() << QStringList{"show", "--faults"} << 5;
}

void TestTormelinctl::exitStatuses() {
    QFETCH(QString, scenario);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    SimulatorFixture sim;
    sim.start(scenario);
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    QVERIFY(writeHwgFile(sim.dir() + "/short.hwg", hwgFile().left(100)));
    QString faults;
    if (arguments.removeAll("--faults"))
        faults = QStringLiteral("GetTimeParms:5");
    const CtlRun run = runCtl(sim, arguments, faults);
    QCOMPARE(run.status, status);
    QCOMPARE(changingCalls(sim), QStringList());
}

void TestTormelinctl::listShowsEveryReaderAsJson_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("readers"); // "address kind port" each
    const QString mixed = SimulatorFixture::usbReader(2) + SimulatorFixture::rs232Reader(3, 7);
    QTest::newRow("two usb") << twoUsbReaders() << QStringList{} << QStringList{"2 usb ", "5 usb "};
    QTest::newRow("mixed, usb") << mixed << QStringList{} << QStringList{"2 usb "};
    QTest::newRow("mixed, rs232 range")
        << mixed << QStringList{"--rs232", "1-4"} << QStringList{"7 rs232 3"};
    QTest::newRow("mixed, rs232 port")
        << mixed << QStringList{"--rs232", "3"} << QStringList{"7 rs232 3"};
}

void TestTormelinctl::listShowsEveryReaderAsJson() {
    QFETCH(QString, scenario);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, readers);
    SimulatorFixture sim;
    sim.start(scenario);
    const CtlRun run = runCtl(sim, QStringList{"--json", "list"} + arguments);
    QCOMPARE(run.status, 0);
    const QJsonObject report = run.json();
    QCOMPARE(report.value("command").toString(), QStringLiteral("list"));
    QCOMPARE(report.value("status").toInt(), 0);
    QStringList found;
    for (const QJsonValue& r : report.value("readers").toArray()) {
        found << QStringLiteral("%1 %2 %3")
                     .arg(r["address"].toInt())
                     .arg(r["kind"].toString(), r["port"].toString());
        QCOMPARE(r["status"].toString(), QStringLiteral("found"));
        QVERIFY(!r["firmware"].toString().isEmpty());
    }
    QCOMPARE(found, readers);
}

// A script splits the table at blanks: the firmware column is one word, as it is in JSON.
void TestTormelinctl::tablesHoldOneWordAColumn_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("table"); // its lines' words, one blank apart
    QTest::addColumn<QString>("firmware");  // each reader's, in JSON
    QTest::newRow("list, 5.6") << SimulatorFixture::usbReader(2, 0x0561) << QStringList{"list"}
                               << QStringList{"ADDRESS KIND PORT FIRMWARE", "2 usb - v05.61"}
                               << "v05.61";
    QTest::newRow("list, 3.1") << SimulatorFixture::usbReader(4, 0x0312) << QStringList{"list"}
                               << QStringList{"ADDRESS KIND PORT FIRMWARE", "4 usb - v03.12"}
                               << "v03.12";
    QTest::newRow("list, rs232") << SimulatorFixture::rs232Reader(3, 7)
                                 << QStringList{"list", "--rs232", "3"}
                                 << QStringList{"ADDRESS KIND PORT FIRMWARE", "7 rs232 3 v05.61"}
                                 << "v05.61";
    QTest::newRow("check, two readers")
        << twoUsbReaders() << QStringList{"check", "site.hwg", "--all"}
        << QStringList{"ADDRESS KIND PORT FIRMWARE STATUS", "2 usb - v05.61 differs",
                       "5 usb - v05.61 differs"}
        << "v05.61";
}

void TestTormelinctl::tablesHoldOneWordAColumn() {
    QFETCH(QString, scenario);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, table);
    QFETCH(QString, firmware);
    SimulatorFixture sim;
    sim.start(scenario);
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    const CtlRun run = runCtl(sim, arguments);
    QStringList lines = QString::fromLocal8Bit(run.out).split(u'\n');
    lines = lines.mid(0, table.size());
    for (QString& line : lines) {
        QCOMPARE(line, line.trimmed());
        line = line.simplified();
    }
    QCOMPARE(lines, table);

    const QJsonObject report = runCtl(sim, QStringList{"--json"} + arguments).json();
    const QJsonArray readers = report.value("readers").toArray();
    QCOMPARE(readers.size(), table.size() - 1);
    for (const QJsonValue& r : readers)
        QCOMPARE(r["firmware"].toString(), firmware);
}

void TestTormelinctl::heldRunLockRefusesAndWritesNothing() {
    SimulatorFixture sim;
    sim.start(twoUsbReaders());
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    QLockFile lock(sim.dir() + "/tormelin.lock");
    QVERIFY(lock.tryLock());
    const CtlRun run = runCtl(sim, {"apply", "site.hwg", "--all"});
    QCOMPARE(run.status, 4);
    QVERIFY(run.err.contains("another Tormelin run"));
    QVERIFY(!sim.hasStoredState());
}

void TestTormelinctl::checkWritesNothingAndNamesTheField() {
    SimulatorFixture sim;
    sim.start(twoUsbReaders());
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    const CtlRun run = runCtl(sim, {"--json", "check", "site.hwg", "--all"});
    QCOMPARE(run.status, 1);
    QCOMPARE(changingCalls(sim), QStringList());
    QVERIFY(!sim.hasStoredState());
    const QJsonObject report = run.json();
    QCOMPARE(statuses(report), (QStringList{"differs", "differs"}));
    bool holdTimeNamed = false;
    for (const QJsonValue& d : report.value("readers").toArray().at(0)["differences"].toArray())
        if (d["field"].toString() == u"iIDHoldTO") {
            holdTimeNamed = true;
            QCOMPARE(d["file"].toString(), QStringLiteral("1234"));
            QCOMPARE(d["label"].toString(), QStringLiteral("Data is valid for"));
        }
    QVERIFY(holdTimeNamed);
}

void TestTormelinctl::applyAllBacksUpWritesOnceAndRestores() {
    SimulatorFixture sim;
    sim.start(twoUsbReaders());
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    const CtlRun before = runCtl(sim, {"show", "--reader", "5"});
    QCOMPARE(before.status, 0);

    const CtlRun first = runCtl(sim, {"--json", "apply", "site.hwg", "--all"});
    QCOMPARE(first.status, 0);
    QCOMPARE(statuses(first.json()), (QStringList{"written", "written"}));
    QCOMPARE(changingCalls(sim).count("WriteCfg"), 2);
    QCOMPARE(sim.storedRecord(0, "TimeParms")[1], 1234);
    QCOMPARE(sim.storedRecord(1, "TimeParms")[1], 1234);
    const QString backup = first.json()["readers"].toArray().at(1)["backup"].toString();
    QVERIFY(backup.startsWith(sim.dir() + "/data/tormelin/backups/"));
    QCOMPARE(readAll(backup), before.out);

    sim.clearCalls();
    const CtlRun second = runCtl(sim, {"--json", "apply", "site.hwg", "--all", "--no-backup"});
    QCOMPARE(second.status, 0);
    QCOMPARE(statuses(second.json()), (QStringList{"unchanged", "unchanged"}));
    QCOMPARE(changingCalls(sim), QStringList());
    QCOMPARE(runCtl(sim, {"check", "site.hwg", "--all"}).status, 0);

    const CtlRun restore = runCtl(sim, {"apply", backup, "--reader", "5", "--no-backup"});
    QCOMPARE(restore.status, 0);
    QCOMPARE(runCtl(sim, {"show", "--reader", "5"}).out, before.out);
    QCOMPARE(sim.storedRecord(0, "TimeParms")[1], 1234);
}

void TestTormelinctl::oneReadersFailureStopsNoOther() {
    SimulatorFixture sim;
    sim.start(twoUsbReaders());
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    // The first reader's write fails; the second is still written.
    const CtlRun run = runCtl(sim, {"--json", "apply", "site.hwg", "--all", "--backup-dir", "b"},
                              QStringLiteral("WriteCfg:5:1:1"));
    QCOMPARE(run.status, 5);
    QCOMPARE(statuses(run.json()), (QStringList{"failed", "written"}));
    QCOMPARE(sim.storedRecord(1, "TimeParms")[1], 1234);
    QCOMPARE(QDir(sim.dir() + "/b").entryList(QDir::Files).size(), 2);
}

void TestTormelinctl::faultsLeaveOldOrNew_data() {
    QTest::addColumn<QString>("faults");
    for (const char* fault :
         {"WriteCfg:5:1:1", "WriteCfg:5:2:1", "SetFlags2:5:1:1", "SetTimeParms:5:2:1",
          "SetLEDCtrl:5", "GetTimeParms:5:3:1", "ReadCfg:5:4:1", "GetDID:5"})
        QTest::newRow(fault) << QString::fromLatin1(fault);
}

// Under any one fault, every reader ends holding its old configuration (its backup, saved
// before anything was written) or the file's, and a failure never ends with status 0.
void TestTormelinctl::faultsLeaveOldOrNew() {
    QFETCH(QString, faults);
    SimulatorFixture sim;
    sim.start(twoUsbReaders());
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    const CtlRun run = runCtl(sim, {"--json", "apply", "site.hwg", "--all"}, faults);
    QVERIFY(run.status >= 0);
    const QJsonArray readers = run.json()["readers"].toArray();
    bool anyFailed = false;
    for (const QJsonValue& reader : readers) {
        const QString address = QString::number(reader["address"].toInt());
        anyFailed = anyFailed || reader["status"].toString() == u"failed";
        const QString backup = reader["backup"].toString();
        const bool holdsNew = runCtl(sim, {"check", "site.hwg", "--reader", address}).status == 0;
        const bool holdsOld =
            !backup.isEmpty() && runCtl(sim, {"check", backup, "--reader", address}).status == 0;
        QVERIFY2(holdsNew || holdsOld, qPrintable("reader " + address + ": " + run.out));
        if (reader["status"].toString() != u"failed")
            QVERIFY(holdsNew);
    }
    if (anyFailed || readers.size() != 2)
        QVERIFY(run.status != 0);
}

void TestTormelinctl::showIsTheSavedFile() {
    SimulatorFixture sim;
    sim.start(twoUsbReaders());
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    QCOMPARE(runCtl(sim, {"apply", "site.hwg", "--reader", "2", "--no-backup"}).status, 0);
    const CtlRun shown = runCtl(sim, {"show", "--reader", "2", "--output", "out.hwg"});
    QCOMPARE(shown.status, 0);
    const QByteArray saved = readAll(sim.dir() + "/out.hwg");
    QCOMPARE(saved.count("\r\n"), 47);
    QCOMPARE(saved, runCtl(sim, {"show", "--reader", "2"}).out);
    // What the file holds, the reader holds: applying what was shown changes nothing.
    QCOMPARE(runCtl(sim, {"check", "out.hwg", "--reader", "2"}).status, 0);
    // The JSON names each field of the file once, in the file's order, with its value.
    const QJsonArray fields =
        runCtl(sim, {"--json", "show", "--reader", "2"}).json()["fields"].toArray();
    QStringList lines =
        QString::fromLatin1(saved).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.removeAt(19); // line 20 repeats the lock-out time of line 18
    QCOMPARE(fields.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(fields[i]["value"].toString(), lines[i].remove(u'"'));
    QCOMPARE(
        fields[18].toObject(),
        (QJsonObject{{"field", "iIDHoldTO"}, {"label", "Data is valid for"}, {"value", "1234"}}));
}

void TestTormelinctl::cardGivesTheLastCard() {
    SimulatorFixture sim;
    sim.start(twoUsbReaders());
    sim.presentCard(1, 26, 0x025F4C31);
    const CtlRun run = runCtl(sim, {"--json", "card", "--reader", "5"});
    QCOMPARE(run.status, 0);
    const QJsonObject card = run.json();
    QCOMPARE(card["bits"].toInt(), 26);
    QCOMPARE(card["raw"].toString(), QStringLiteral("00.00.00.00.02.5F.4C.31."));
    QCOMPARE(card["mask"].toString(), QStringLiteral("PFFFFFFFFIIIIIIIIIIIIIIIIP"));
    QCOMPARE(card["facility"].toInt(), 47);
    QCOMPARE(card["id"].toInt(), 42520);
    const QJsonArray formats = card["formats"].toArray();
    QCOMPARE(formats.size(), 1);
    QCOMPARE(formats[0]["name"].toString(), QStringLiteral("H10301"));
    QCOMPARE(formats[0]["facility"].toInt(), 47);
    QCOMPARE(formats[0]["card"].toInt(), 42520);
    QCOMPARE(formats[0]["parity"].toString(), QStringLiteral("ok"));
    QCOMPARE(changingCalls(sim), QStringList());
}

void TestTormelinctl::applyStoresWhatTheUnattendedRunStores_data() {
    QTest::addColumn<int>("versionWord");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("firmware 5.6") << 0x0561 << hwgFile();
    QTest::newRow("firmware 2.1") << 0x0210 << hwgFile();
    QTest::newRow("three trailing keystrokes")
        << 0x0561 << hwgFile({{42, "\"3\""}, {43, "\"40\""}, {44, "\"43\""}, {45, "\"44\""}});
}

// The same file on the same reader: tormelinctl apply and the window's unattended run
// leave the same permanent memory.
void TestTormelinctl::applyStoresWhatTheUnattendedRunStores() {
    QFETCH(int, versionWord);
    QFETCH(QByteArray, file);
    const QString scenario = SimulatorFixture::usbReader(3, versionWord);
    SimulatorFixture byCtl;
    byCtl.start(scenario);
    QVERIFY(writeHwgFile(byCtl.dir() + "/site.hwg", file));
    const int ctlStatus = runCtl(byCtl, {"apply", "site.hwg", "--no-backup"}).status;
    SimulatorFixture byWindow;
    byWindow.start(scenario);
    QVERIFY(writeHwgFile(byWindow.dir() + "/site.hwg", file));
    const UnattendedRun run = runUnattended(byWindow, byWindow.dir() + "/site.hwg");
    QVERIFY(run.finished);
    QCOMPARE(ctlStatus, run.exitCode);
    QCOMPARE(byCtl.hasStoredState(), byWindow.hasStoredState());
    if (!byWindow.hasStoredState())
        return;
    for (const QString& record : SimulatorFixture::recordNames())
        QCOMPARE(byCtl.storedRecord(0, record), byWindow.storedRecord(0, record));
    QCOMPARE(byCtl.storedAddress(0), byWindow.storedAddress(0));
}

QTEST_GUILESS_MAIN(TestTormelinctl)
#include "tst_tormelinctl.moc"
