// tormelinctl run as a technician's script runs it: no display, against simulated readers,
// judged by its exit status, its JSON, the call log and what the readers stored.
#include "cli/ctlprocess.h"
#include "e2e/hwgfile.h"
#include "e2e/unattendedrun.h"
#include "support/simulator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace {

struct CtlRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// The program in the fixture's folder with no display at all; bounded, never waits.
CtlRun runCtl(const SimulatorFixture& sim, const QStringList& arguments,
              const QString& faults = QString(),
              const QList<std::pair<QString, QString>>& environment = {}) {
    QProcess process;
    prepareCtl(process, sim, faults);
    QProcessEnvironment env = process.processEnvironment();
    for (const auto& [name, value] : environment)
        env.insert(name, value);
    process.setProcessEnvironment(env);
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

// Two new readers out of the box: both keep the factory address 0.
QString sharedAddress() {
    return SimulatorFixture::usbReader(0, 0x0561) + SimulatorFixture::usbReader(0, 0x0312);
}

// The hold time (TimeParms offset 2) a reader holds in permanent memory: the file's 1234
// once written, the scenario's 900 while nothing was stored.
int heldHoldTime(const SimulatorFixture& sim, int reader) {
    return sim.hasStoredState() ? sim.storedRecord(reader, "TimeParms")[1] : 900;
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

// What each reader keeps: "address A hold H", the scenario's address and hold time until
// something is stored.
QStringList heldStates(const SimulatorFixture& sim, const QList<int>& scenarioAddresses) {
    QStringList states;
    for (int i = 0; i < scenarioAddresses.size(); ++i)
        states << (sim.hasStoredState()
                       ? QStringLiteral("address %1 hold %2")
                             .arg(sim.storedAddress(i))
                             .arg(sim.storedRecord(i, "TimeParms")[1])
                       : QStringLiteral("address %1 hold 900").arg(scenarioAddresses.at(i)));
    return states;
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
    void statusesUnderFaults_data();
    void statusesUnderFaults();
    void setAddressTellsSharedReadersApart();
    void restoreWarnsOfWhatItCannotPutBack();
    void doctorSaysWhyTheLibraryDidNotLoad();
    void checkWritesNothingAndNamesTheField();
    void checkNamesTheCardFormatOverTheFile();
    void applyAllBacksUpWritesOnceAndRestores();
    void oneReadersFailureStopsNoOther();
    void faultsLeaveOldOrNew_data();
    void faultsLeaveOldOrNew();
    void showIsTheSavedFile();
    void applyStoresWhatTheUnattendedRunStores_data();
    void applyStoresWhatTheUnattendedRunStores();
    void cardGivesTheLastCard();
    void cardFormatsFromEncodeToApply();
    void cardWatchEndsOnSignal_data();
    void cardWatchEndsOnSignal();
    void readersUnderFaults_data();
    void readersUnderFaults();
    void malformedFilesAreRefused_data();
    void malformedFilesAreRefused();
    void equalListsNoDifference();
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
    QTest::newRow("no such index")
        << twoUsbReaders() << QStringList{"check", "site.hwg", "--index", "2"} << 4;
    QTest::newRow("index and reader")
        << twoUsbReaders() << QStringList{"check", "site.hwg", "--index", "0", "--reader", "2"}
        << 2;
    QTest::newRow("address shared by two")
        << sharedAddress() << QStringList{"check", "site.hwg", "--reader", "0"} << 2;
    QTest::newRow("set-address out of range")
        << twoUsbReaders() << QStringList{"set-address", "16", "--index", "0"} << 2;
    // An option is taken by its commands only, and once; a value is used as given or refused.
    QTest::newRow("option of provision")
        << twoUsbReaders() << QStringList{"apply", "site.hwg", "--address-from", "3"} << 2;
    QTest::newRow("count on check")
        << twoUsbReaders() << QStringList{"check", "site.hwg", "--count", "1"} << 2;
    QTest::newRow("log on apply") << twoUsbReaders()
                                  << QStringList{"apply", "site.hwg", "--log", "x.csv"} << 2;
    QTest::newRow("all on set-address")
        << twoUsbReaders() << QStringList{"set-address", "3", "--all"} << 2;
    QTest::newRow("index twice") << twoUsbReaders()
                                 << QStringList{"apply", "site.hwg", "--index", "1", "--index", "0"}
                                 << 2;
    QTest::newRow("rs232 past the COM ports")
        << rs232Only << QStringList{"list", "--rs232", "1-300"} << 2;
    QTest::newRow("rs232 port 0") << rs232Only << QStringList{"list", "--rs232", "0"} << 2;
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
    // A usage error is found before the reader library is asked anything.
    if (status == 2 && !arguments.contains("--reader"))
        QVERIFY2(!sim.callNames().contains("USBConnect") &&
                     !sim.callNames().contains("ComConnect") &&
                     !sim.callNames().contains("ComConnectPort"),
                 qPrintable(sim.callNames().join(u' ')));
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
    // The shape the Ansible collection reads; --version --json says which one this program writes.
    QCOMPARE(report.value("schema").toInt(), 1);
    const QJsonObject version = runCtl(sim, {"--version", "--json"}).json();
    QCOMPARE(version.value("schema").toInt(), 1);
    QCOMPARE("tormelinctl " + version.value("version").toString().toUtf8() + '\n',
             runCtl(sim, {"--version"}).out);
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
    QTest::addColumn<QStringList>("table");    // its lines' words, one blank apart
    QTest::addColumn<QStringList>("firmware"); // each reader's, in JSON
    QTest::newRow("list, 5.6") << SimulatorFixture::usbReader(2, 0x0561) << QStringList{"list"}
                               << QStringList{"INDEX ADDRESS KIND PORT FIRMWARE",
                                              "0 2 usb - v05.61"}
                               << QStringList{"v05.61"};
    QTest::newRow("list, 3.1") << SimulatorFixture::usbReader(4, 0x0312) << QStringList{"list"}
                               << QStringList{"INDEX ADDRESS KIND PORT FIRMWARE",
                                              "0 4 usb - v03.12"}
                               << QStringList{"v03.12"};
    QTest::newRow("list, rs232") << SimulatorFixture::rs232Reader(3, 7)
                                 << QStringList{"list", "--rs232", "3"}
                                 << QStringList{"INDEX ADDRESS KIND PORT FIRMWARE",
                                                "0 7 rs232 3 v05.61"}
                                 << QStringList{"v05.61"};
    QTest::newRow("check, two readers")
        << twoUsbReaders() << QStringList{"check", "site.hwg", "--all"}
        << QStringList{"INDEX ADDRESS KIND PORT FIRMWARE STATUS", "0 2 usb - v05.61 differs",
                       "1 5 usb - v05.61 differs"}
        << QStringList{"v05.61", "v05.61"};
    // Words that hold no version: no reader answered (0), nothing read (0xFFFF). Each reader
    // shows its own word, never the reader's before it.
    QTest::newRow("list, words without a version")
        << SimulatorFixture::usbReader(2, 0x0561) + SimulatorFixture::usbReader(5, 0) +
               SimulatorFixture::usbReader(7, 0xFFFF) + SimulatorFixture::usbReader(9, 0xA3C1)
        << QStringList{"list"}
        << QStringList{"INDEX ADDRESS KIND PORT FIRMWARE", "0 2 usb - v05.61", "1 5 usb - unknown",
                       "2 7 usb - unknown", "3 9 usb - vA3.C1"}
        << QStringList{"v05.61", "unknown", "unknown", "vA3.C1"};
}

void TestTormelinctl::tablesHoldOneWordAColumn() {
    QFETCH(QString, scenario);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, table);
    QFETCH(QStringList, firmware);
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
    QStringList found;
    for (const QJsonValue& r : readers)
        found << r["firmware"].toString();
    QCOMPARE(found, firmware);
}

void TestTormelinctl::statusesUnderFaults_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("faults");
    QTest::addColumn<int>("status");
    QTest::addColumn<QList<int>>("held"); // each reader's hold time after the run
    QTest::addColumn<QString>("reason");  // words of the reason printed; empty: none
    const QList<int> none{900, 900};
    const QList<int> both{1234, 1234};
    const QString two = twoUsbReaders();
    // apply --all: status 0 only when every reader holds the file.
    QTest::newRow("apply") << two << "apply"
                           << "" << 0 << both << "";
    QTest::newRow("apply, no count once") << two << "apply"
                                          << "GetDevCnt:0:1:1" << 0 << both << "";
    QTest::newRow("apply, no count")
        << two << "apply"
        << "GetDevCnt:0:1" << 4 << none << "GetDevCnt failed with code 0";
    QTest::newRow("apply, first read fails") << two << "apply"
                                             << "ReadCfg:0:1:1" << 0 << both << "";
    QTest::newRow("apply, no read")
        << two << "apply"
        << "ReadCfg:1048600" << 5 << none << "ReadCfg failed with code 1048600";
    QTest::newRow("apply, second selection fails") << two << "apply"
                                                   << "SetActDev:1048600:2:1" << 0 << both << "";
    QTest::newRow("apply, selection fails from the 4th")
        << two << "apply"
        << "SetActDev:1048600:4" << 5 << QList<int>{1234, 900}
        << "SetActDev failed with code 1048600";
    QTest::newRow("apply, first store fails")
        << two << "apply"
        << "WriteCfg:0:1:1" << 5 << QList<int>{900, 1234} << "WriteCfg failed with code 0";
    QTest::newRow("apply, second store fails")
        << two << "apply"
        << "WriteCfg:1048586:2:1" << 5 << QList<int>{1234, 900}
        << "WriteCfg failed with code 1048586: the reader could not store it";
    QTest::newRow("apply, a setting fails")
        << two << "apply"
        << "SetFlags2:0:1:1" << 5 << QList<int>{900, 1234} << "SetFlags2 failed";
    QTest::newRow("apply, shared address") << sharedAddress() << "apply"
                                           << "" << 0 << both << "";
    // check --all: status 0 only when every reader equals the file; it writes nothing.
    QTest::newRow("check") << two << "check"
                           << "" << 1 << none << "";
    QTest::newRow("check, no count")
        << two << "check"
        << "GetDevCnt:0:1" << 4 << none << "GetDevCnt failed with code 0";
    QTest::newRow("check, first read fails") << two << "check"
                                             << "ReadCfg:0:1:1" << 1 << none << "";
    QTest::newRow("check, selection fails from the 4th")
        << two << "check"
        << "SetActDev:1048600:4" << 5 << none << "SetActDev failed with code 1048600";
    QTest::newRow("check, shared address") << sharedAddress() << "check"
                                           << "" << 1 << none << "";
}

// Every chosen reader is reached by its position, and the status says whether each holds
// the file; a reader that is not reached is named with the failed call.
void TestTormelinctl::statusesUnderFaults() {
    QFETCH(QString, scenario);
    QFETCH(QString, command);
    QFETCH(QString, faults);
    QFETCH(int, status);
    QFETCH(QList<int>, held);
    QFETCH(QString, reason);
    SimulatorFixture sim;
    sim.start(scenario);
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    const QStringList noBackup = command == u"apply" ? QStringList{"--no-backup"} : QStringList{};
    const CtlRun run = runCtl(sim, QStringList{command, "site.hwg", "--all"} + noBackup, faults);
    QCOMPARE(run.status, status);
    QCOMPARE((QList<int>{heldHoldTime(sim, 0), heldHoldTime(sim, 1)}), held);
    const QString printed = QString::fromUtf8(run.out + run.err);
    QVERIFY2(printed.contains(reason), qPrintable(printed));
    if (status == 0 || status == 1) {
        // Both readers, each by its position, in the table.
        QVERIFY2(printed.contains(QRegularExpression("\\n0 +\\d+ +usb")) &&
                     printed.contains(QRegularExpression("\\n1 +\\d+ +usb")),
                 qPrintable(printed));
        return;
    }
    // The same run afresh, as JSON.
    SimulatorFixture again;
    again.start(scenario);
    QVERIFY(writeHwgFile(again.dir() + "/site.hwg", hwgFile()));
    const QJsonObject report =
        runCtl(again, QStringList{"--json", command, "site.hwg", "--all"} + noBackup, faults)
            .json();
    QCOMPARE(report["status"].toInt(), status);
    QStringList reasons{report["reason"].toString()};
    for (const QJsonValue& reader : report["readers"].toArray())
        if (reader["status"].toString() == u"failed") {
            reasons << reader["reason"].toString();
            QVERIFY(reader["failure"].isObject());
        }
    QVERIFY2(reasons.join(u'|').contains(reason), qPrintable(reasons.join(u'|')));
}

// Readers that share an address are told apart by position: set-address gives one its own
// address by the window's New Address, and it is then chosen by it.
void TestTormelinctl::setAddressTellsSharedReadersApart() {
    SimulatorFixture sim;
    sim.start(sharedAddress());
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    const QJsonObject before = runCtl(sim, {"--json", "list"}).json();
    QStringList firmware;
    for (const QJsonValue& r : before["readers"].toArray())
        firmware << QStringLiteral("%1 %2 %3")
                        .arg(r["index"].toInt())
                        .arg(r["address"].toInt())
                        .arg(r["firmware"].toString());
    QCOMPARE(firmware, (QStringList{"0 0 v05.61", "1 0 v03.12"}));

    const CtlRun set = runCtl(sim, {"set-address", "3", "--index", "1"});
    QCOMPARE(set.status, 0);
    QCOMPARE(sim.storedAddress(0), 0);
    QCOMPARE(sim.storedAddress(1), 3);
    QCOMPARE(sim.calls().filter(QRegularExpression("^SetLUID ")), QStringList{"SetLUID 3 -> 1"});
    QCOMPARE(runCtl(sim, {"apply", "site.hwg", "--reader", "3", "--no-backup"}).status, 0);
    QCOMPARE((QList<int>{heldHoldTime(sim, 0), heldHoldTime(sim, 1)}), (QList<int>{900, 1234}));
}

// A backup put back onto a reader with other firmware, or of a reader whose LED colour words
// no file can hold, is written all the same, with a warning in text and JSON.
void TestTormelinctl::restoreWarnsOfWhatItCannotPutBack() {
    SimulatorFixture sim;
    const QString coloursWithoutControl =
        SimulatorFixture::record("LEDCtrl", {0, 1, 1, 0, 0, 0, 0, 0});
    sim.start(SimulatorFixture::usbReader(2, 0x0561, coloursWithoutControl) +
              SimulatorFixture::usbReader(5, 0x0312));
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    const CtlRun first = runCtl(sim, {"--json", "apply", "site.hwg", "--index", "0"});
    QCOMPARE(first.status, 0);
    const QJsonObject written = first.json()["readers"].toArray().at(0).toObject();
    QCOMPARE(written["warnings"].toArray().size(), 1);
    QVERIFY(written["warnings"][0].toString().contains("LED colour words (Red 1, Green 1)"));
    QCOMPARE(sim.storedRecord(0, "LEDCtrl")[1], 0);
    const QString backup = written["backup"].toString();
    QVERIFY(backup.contains("-reader2-index0-v05.61.hwg"));

    const CtlRun restore = runCtl(sim, {"--json", "apply", backup, "--index", "1", "--no-backup"});
    QCOMPARE(restore.status, 0);
    QCOMPARE(restore.json()["readers"][0]["warnings"].toArray(),
             (QJsonArray{"the backup was taken from firmware v05.61; this reader has v03.12"}));
    const CtlRun text = runCtl(sim, {"apply", backup, "--index", "0", "--no-backup"});
    QCOMPARE(text.status, 0);
    QVERIFY(!text.out.contains("warning"));
}

// A library that cannot be loaded is named with the loader's reason; no other library is
// named for it, and the cable is not blamed.
void TestTormelinctl::doctorSaysWhyTheLibraryDidNotLoad() {
    SimulatorFixture sim;
    sim.start(twoUsbReaders());
    const QString missing = sim.dir() + "/nonexistent.so";
    const CtlRun run = runCtl(sim, {"doctor"}, {}, {{"TORMELIN_READER_LIBRARY", missing}});
    QCOMPARE(run.status, 4);
    const QString out = QString::fromUtf8(run.out);
    QVERIFY2(out.contains("reader library: NOT LOADED"), qPrintable(out));
    QVERIFY2(out.contains("cannot be loaded: tried " + missing + ": ") &&
                 out.contains("No such file or directory"),
             qPrintable(out));
    QVERIFY2(!out.contains(
                 QRegularExpression("^reader library: /", QRegularExpression::MultilineOption)),
             qPrintable(out));
    QVERIFY2(!run.err.contains("No device found"), run.err.constData());
    const QJsonObject library =
        runCtl(sim, {"--json", "doctor"}, {}, {{"TORMELIN_READER_LIBRARY", missing}})
            .json()["library"]
            .toObject();
    QCOMPARE(library["file"].toString(), QString());
    QCOMPARE(library["tried"].toString(), missing);
    QVERIFY(!library["loadError"].toString().isEmpty());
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

// check --card-format compares the file with the format's bit counts over it: each difference
// gives what the write would send (the format's counts, the file's other lines) beside what
// the reader holds.
void TestTormelinctl::checkNamesTheCardFormatOverTheFile() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(3));
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    const CtlRun run = runCtl(sim, {"--json", "check", "site.hwg", "--card-format", "C1k35s"});
    QCOMPARE(run.status, 1);
    QMap<QString, QStringList> differences; // field -> file, reader
    for (const QJsonValue& d : run.json()["readers"].toArray().at(0)["differences"].toArray())
        differences.insert(d["field"].toString(), {d["file"].toString(), d["reader"].toString()});
    QCOMPARE(differences.value("iTotalBitCnt"), (QStringList{"35", "26"}));
    QCOMPARE(differences.value("iLeadParityBitCnt"), (QStringList{"2", "1"}));
    QCOMPARE(differences.value("iIDHoldTO"), (QStringList{"1234", "900"}));
    QVERIFY(!differences.contains("iTrailParityBitCnt")); // 1 in both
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
    // What each reader holds before: a reader failed before its backup holds it still.
    const QByteArrayList before{runCtl(sim, {"show", "--index", "0"}).out,
                                runCtl(sim, {"show", "--index", "1"}).out};
    const CtlRun run = runCtl(sim, {"--json", "apply", "site.hwg", "--all"}, faults);
    QVERIFY(run.status >= 0);
    const QJsonArray readers = run.json()["readers"].toArray();
    bool anyFailed = false;
    for (const QJsonValue& reader : readers) {
        const QString address = QString::number(reader["address"].toInt());
        const QString index = QString::number(reader["index"].toInt());
        anyFailed = anyFailed || reader["status"].toString() == u"failed";
        const QString backup = reader["backup"].toString();
        const bool holdsNew = runCtl(sim, {"check", "site.hwg", "--reader", address}).status == 0;
        const bool holdsOld =
            backup.isEmpty()
                ? runCtl(sim, {"show", "--index", index}).out == before.value(index.toInt())
                : runCtl(sim, {"check", backup, "--reader", address}).status == 0;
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
    // Indala 26 reads the same bits (its parity holds too); H10301 comes first in the table.
    const QJsonArray formats = card["formats"].toArray();
    QCOMPARE(formats.size(), 2);
    QCOMPARE(formats[1]["name"].toString(), QStringLiteral("Indala 26"));
    QCOMPARE(formats[0]["name"].toString(), QStringLiteral("H10301"));
    QCOMPARE(formats[0]["facility"].toInt(), 47);
    QCOMPARE(formats[0]["card"].toInt(), 42520);
    QCOMPARE(formats[0]["parity"].toString(), QStringLiteral("ok"));
    QCOMPARE(changingCalls(sim), QStringList());
}

void TestTormelinctl::cardWatchEndsOnSignal_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl+C") << SIGINT;
    QTest::newRow("TERM") << SIGTERM;
}

// card --watch prints the card, then waits for the next one until Ctrl+C or TERM ends it
// with status 0, as provision ends.
void TestTormelinctl::cardWatchEndsOnSignal() {
    QFETCH(int, signal);
    // Long enough for a loaded machine under the sanitizers; only a broken program waits it out.
    constexpr int kPatience = 60000;
    SimulatorFixture sim;
    sim.start(twoUsbReaders());
    sim.presentCard(1, 26, 0x025F4C31);
    QProcess ctl;
    prepareCtl(ctl, sim, {});
    ctl.start(QStringLiteral(TORMELIN_BIN_DIR "/tormelinctl"),
              {"--json", "card", "--reader", "5", "--watch"});
    while (!ctl.canReadLine() && ctl.waitForReadyRead(kPatience)) {
    }
    const QJsonObject card = QJsonDocument::fromJson(ctl.readLine()).object();
    QCOMPARE(card["bits"].toInt(), 26);
    ::kill(pid_t(ctl.processId()), signal);
    QVERIFY(ctl.waitForFinished(kPatience));
    QCOMPARE(ctl.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ctl.exitCode(), 0);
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

// A Corporate 1000 card from encode decodes, by its bits and by the reader's hexadecimal ID,
// as C1k35s; formats names the reader's settings of each format, the user's file included;
// apply --card-format stores the format's bit counts and leaves the file on disk as it was;
// a format the reader cannot be set for, a value too large and an unknown name are refused.
void TestTormelinctl::cardFormatsFromEncodeToApply() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(3));
    const CtlRun encoded = runCtl(
        sim, {"--json", "encode", "--format", "c1k35s", "--facility", "123", "--card", "456789"});
    QCOMPARE(encoded.status, 0);
    const QString bits = encoded.json()["bits"].toString();
    QCOMPARE(encoded.json()["format"].toString(), QStringLiteral("C1k35s"));
    QCOMPARE(bits.size(), 35);
    const QString hex = encoded.json()["hex"].toString();
    for (const QStringList& card :
         {QStringList{bits}, QStringList{"--hex", "000" + hex, "--bit-count", "35"}}) {
        const CtlRun decoded = runCtl(sim, QStringList{"--json", "decode"} + card);
        QCOMPARE(decoded.status, 0);
        QCOMPARE(decoded.json()["bits"].toString(), bits);
        const QJsonObject first = decoded.json()["formats"].toArray().first().toObject();
        QCOMPARE(first["name"].toString(), QStringLiteral("C1k35s"));
        QCOMPARE(first["facility"].toInt(), 123);
        QCOMPARE(first["card"].toInt(), 456789);
        QVERIFY(first["issue"].isNull());
        QCOMPARE(first["parity"].toString(), QStringLiteral("ok"));
    }

    const CtlRun tooLarge =
        runCtl(sim, {"encode", "--format", "H10301", "--facility", "256", "--card", "1"});
    QCOMPARE(tooLarge.status, 2);
    QVERIFY2(tooLarge.err.contains("the facility code 256 does not fit H10301: its largest value "
                                   "is 255"),
             tooLarge.err);
    const CtlRun unknown = runCtl(sim, {"encode", "--format", "H10310", "--card", "1"});
    QCOMPARE(unknown.status, 2);
    QVERIFY2(unknown.err.contains("the nearest are H10301"), unknown.err);

    QVERIFY(QDir().mkpath(sim.dir() + "/config/tormelin"));
    QFile user(sim.dir() + "/config/tormelin/cardformats.json");
    QVERIFY(user.open(QIODevice::WriteOnly));
    user.write(R"({"formats": [{"name": "ACME30", "bits": 30, "facility": [2, 13],
        "card": [14, 29], "parity": [{"bit": 1, "kind": "even", "over": [2, 13]},
        {"bit": 30, "kind": "odd", "over": [14, 29]}]}]})");
    user.close();
    QMap<QString, QJsonObject> formats;
    for (const QJsonValue& format : runCtl(sim, {"--json", "formats"}).json()["formats"].toArray())
        formats.insert(format["name"].toString(), format.toObject());
    QVERIFY(formats.size() > 30);
    QCOMPARE(formats["C1k35s"]["settings"].toObject(),
             (QJsonObject{{"iLeadParityBitCnt", 2},
                          {"iTrailParityBitCnt", 1},
                          {"iIDBitCnt", 20},
                          {"iTotalBitCnt", 35},
                          {"mask", "PP" + QString(12, 'F') + QString(20, 'I') + "P"}}));
    QCOMPARE(formats["C1k35s"]["source"].toString(), QStringLiteral("built-in"));
    QCOMPARE(formats["Kastle"]["reason"].toString(), QStringLiteral("it carries an issue level"));
    QVERIFY(formats["Kastle"]["settings"].isNull());
    QCOMPARE(formats["ACME30"]["source"].toString(), user.fileName());
    QCOMPARE(formats["ACME30"]["facility"].toArray(), (QJsonArray{2, 13}));

    const QByteArray file = hwgFile();
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", file));
    QCOMPARE(runCtl(sim, {"apply", "site.hwg", "--no-backup", "--card-format", "C1k35s"}).status,
             0);
    const auto counts = sim.storedRecord(0, "IDBitCnts");
    QCOMPARE((QList<int>{counts[0], counts[1], counts[2], counts[3]}), (QList<int>{2, 1, 20, 35}));
    QCOMPARE(readAll(sim.dir() + "/site.hwg"), file);
    QCOMPARE(runCtl(sim, {"check", "site.hwg", "--card-format", "ACME30"}).status, 1);
    QCOMPARE(runCtl(sim, {"check", "site.hwg", "--card-format", "C1k35s"}).status, 0);

    sim.clearCalls();
    const CtlRun refused =
        runCtl(sim, {"apply", "site.hwg", "--no-backup", "--card-format", "Kastle"});
    QCOMPARE(refused.status, 2);
    QVERIFY2(refused.err.contains("it carries an issue level"), refused.err);
    QCOMPARE(changingCalls(sim), QStringList());
}

void TestTormelinctl::readersUnderFaults_data() {
    QTest::addColumn<QStringList>("arguments"); // site.hwg: the file with hold time 1234
    QTest::addColumn<QString>("faults");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("held"); // each reader's state after the run
    QTest::addColumn<QString>("reason");   // words of the reason printed
    const QStringList untouched{"address 1 hold 900", "address 2 hold 900", "address 3 hold 900"};
    const QStringList written{"address 1 hold 1234", "address 2 hold 1234", "address 3 hold 1234"};
    const QStringList applyTo1{"apply", "site.hwg", "--reader", "1", "--no-backup"};
    // A reader whose GetLUID fails has no address: never taken for the one asked for.
    QTest::newRow("apply --reader 1, index 0 not asked")
        << applyTo1 << "GetLUID:0:4:1" << 5 << untouched << "GetLUID failed with code 0";
    QTest::newRow("set-address --reader 2, index 1 not asked")
        << QStringList{"set-address", "9", "--reader", "2"} << "GetLUID:0:5:1" << 5 << untouched
        << "GetLUID failed with code 0";
    QTest::newRow("apply --all, no reader answers GetLUID")
        << QStringList{"apply", "site.hwg", "--all"} << "GetLUID:1048600" << 5 << untouched
        << "GetLUID failed with code 1048600";
    QTest::newRow("list, GetLUID fails without a code")
        << QStringList{"list"} << "GetLUID:0" << 5 << untouched << "GetLUID failed with code 0";
    // A record that cannot be fetched to compare is a failed read, never a difference.
    QTest::newRow("check, a record not fetched to compare")
        << QStringList{"check", "site.hwg", "--index", "0"} << "GetTimeParms:0:18:1" << 5
        << untouched << "GetTimeParms failed with code 0";
    // The read-back reads the reader: a failed ReadCfg leaves the write unverified.
    QTest::newRow("apply, ReadCfg fails in the read-back")
        << QStringList{"apply", "site.hwg", "--index", "0", "--no-backup"} << "ReadCfg:1048600:14:1"
        << 5 << QStringList{"address 1 hold 1234", "address 2 hold 900", "address 3 hold 900"}
        << "written but not verified";
}

// Three readers at addresses 1, 2 and 3: each fault fails the reader it hits, by name, with the
// call and its code, and no reader is written that the run did not mean.
void TestTormelinctl::readersUnderFaults() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, faults);
    QFETCH(int, status);
    QFETCH(QStringList, held);
    QFETCH(QString, reason);
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(1) + SimulatorFixture::usbReader(2) +
              SimulatorFixture::usbReader(3));
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", hwgFile()));
    const CtlRun run = runCtl(sim, QStringList{"--json"} + arguments, faults);
    QCOMPARE(run.status, status);
    QCOMPARE(heldStates(sim, {1, 2, 3}), held);
    const QJsonObject report = run.json();
    QCOMPARE(report["status"].toInt(), status);
    QStringList reasons{report["reason"].toString()};
    for (const QJsonValue& reader : report["readers"].toArray()) {
        if (reader["status"].toString() != u"failed")
            continue;
        reasons << reader["reason"].toString();
        QVERIFY(reader["failure"]["function"].isString());
        QVERIFY(reader["failure"]["meaning"].isString());
    }
    QVERIFY2(reasons.join(u'|').contains(reason), qPrintable(reasons.join(u'|')));
}

void TestTormelinctl::malformedFilesAreRefused_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("named"); // what the refusal names: line, field, text
    QTest::addColumn<bool>("readerAsked");  // refused only once the form holds the file
    const auto line = [](int number, const QByteArray& text) { return hwgFile({{number, text}}); };
    QByteArray tooLong = line(33, '"' + QByteArray(2000, '1') + '"');
    QTest::newRow("hold time unquoted")
        << "apply" << line(19, "900")
        << QStringList{"line 19", "Data is valid for (iIDHoldTO)", "holds 900;", "double quotes"}
        << false;
    QTest::newRow("no closing quote")
        << "check" << line(1, "\"45") << QStringList{"line 1", "iFACIDDelim", "holds \"45;"}
        << false;
    QTest::newRow("no opening quote")
        << "apply" << line(1, "45\"") << QStringList{"line 1", "iFACIDDelim, holds 45\""} << false;
    QTest::newRow("decimal time") << "apply" << line(19, "\"12.7\"")
                                  << QStringList{"line 19", "(iIDHoldTO)", "\"12.7\""} << false;
    QTest::newRow("check box quoted")
        << "apply" << line(9, "\"1\"")
        << QStringList{"line 9", "Force data to length (bFixLenDsp)", "0, 1 or 2"} << false;
    QTest::newRow("check box yes")
        << "check" << line(12, "yes") << QStringList{"line 12", "Send FAC code (bSndFac)"} << false;
    QTest::newRow("check box 3") << "apply" << line(35, "3") << QStringList{"line 35", "(bBeepID)"}
                                 << false;
    QTest::newRow("48 lines") << "apply" << hwgFile() + "0\r\n" << QStringList{"line 48"} << false;
    QTest::newRow("100 lines") << "check" << hwgFile() + QByteArray("0\r\n").repeated(53)
                               << QStringList{"line 48"} << false;
    QTest::newRow("line over 1 KiB")
        << "apply" << tooLong << QStringList{"line 33 is 2002 bytes long"} << false;
    QTest::newRow("file over 64 KiB")
        << "apply" << hwgFile() + QByteArray(70000, ' ') << QStringList{"65536"} << false;
    // Lines as written, which the form's rules then change: refused before any write.
    QTest::newRow("three-keystroke rule") << "apply"
                                          << hwgFile({{23, "\"3\""},
                                                      {24, "\"4\""},
                                                      {25, "\"5\""},
                                                      {26, "\"6\""},
                                                      {42, "\"1\""},
                                                      {43, "\"40\""}})
                                          << QStringList{"A maximum of 3 characters"} << true;
    QTest::newRow("time the reader cannot store")
        << "apply" << line(17, "\"5ms\"") << QStringList{"(iBitStrmTO)", "\"5ms\""} << true;
    QTest::newRow("keystroke count the lists do not show")
        << "apply" << line(23, "\"9\"") << QStringList{"line 23", "iLeadChrCnt", "send as 0"}
        << true;
    QTest::newRow("two lock-out times")
        << "check" << line(20, "\"3000\"") << QStringList{"line 18", "(iIDLockOutTm)"} << true;
}

// A file that does not hold exactly what its lines take is refused with the line and field,
// before anything is written (and, when its lines alone tell, before any reader is asked);
// no backup is made.
void TestTormelinctl::malformedFilesAreRefused() {
    QFETCH(QString, command);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, named);
    QFETCH(bool, readerAsked);
    SimulatorFixture sim;
    sim.start(twoUsbReaders());
    QVERIFY(writeHwgFile(sim.dir() + "/site.hwg", file));
    QStringList arguments{command, "site.hwg", "--all"};
    if (command == u"apply")
        arguments << "--backup-dir"
                  << "backups";
    const CtlRun run = runCtl(sim, arguments);
    QCOMPARE(run.status, 3);
    const QString said = QString::fromUtf8(run.err);
    for (const QString& words : named)
        QVERIFY2(said.contains(words), qPrintable(said));
    QCOMPARE(changingCalls(sim), QStringList());
    QCOMPARE(sim.callNames().contains("USBConnect"), readerAsked);
    QVERIFY(!QFileInfo::exists(sim.dir() + "/backups"));
    QVERIFY(!sim.hasStoredState());
}

// A file whose texts differ from the reader's only where the reader stores them alike (a
// greyed box, which the write sends as clear, on a reader that holds it clear) is equal, and
// then lists no difference.
void TestTormelinctl::equalListsNoDifference() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(2));
    QByteArrayList lines = runCtl(sim, {"show"}).out.split('\n');
    QCOMPARE(lines.value(31), QByteArray("0\r")); // Ignore H/W data inversion override
    lines[31] = "2\r";
    QVERIFY(writeHwgFile(sim.dir() + "/greyed.hwg", lines.join('\n')));
    const CtlRun run = runCtl(sim, {"--json", "check", "greyed.hwg"});
    QCOMPARE(run.status, 0);
    const QJsonObject reader = run.json()["readers"].toArray().at(0).toObject();
    QCOMPARE(reader["status"].toString(), QStringLiteral("equal"));
    QCOMPARE(reader["differences"].toArray(), QJsonArray());
}

QTEST_GUILESS_MAIN(TestTormelinctl)
#include "tst_tormelinctl.moc"
