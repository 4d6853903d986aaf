// The reader simulator through the library as the program binds it: calling rules, demo
// reader, RS-232 search, per-reader copies, persistence, faults, call log, scenario errors.
#include "simapi.h"
#include "support/simulator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTest>

#include <cstring>
#include <functional>

namespace {

// Error codes as documented in readersim/README.md.
constexpr int32_t kNotConnected = 1048577;
// In hexadecimal this is 0x100002, which is how the fault table further down writes it; the codes
// run upward from 0x100001 without a gap, so a test that meets a raw number such as 1048579 in the
// probe's output can be matched to a constant here.
constexpr int32_t kOldReaderInSet = 1048578;
constexpr int32_t kNoDevice = 1048579;
constexpr int32_t kSearchTypeNotSet = 1048580;
constexpr int32_t kNoSearchRange = 1048581;
constexpr int32_t kBadIndex = 1048582;
constexpr int32_t kBadArgument = 1048583;
constexpr int32_t kNullPointer = 1048584;
constexpr int32_t kConfigNotRead = 1048585;
constexpr int32_t kStorageFailed = 1048586;

// The demo reader's records, as documented.
Rec demoRecord(const QString& name) {
    // The non-zero records of the demo reader. Tests compare against these when they expect a
    // value that was neither set nor given in a scenario, so a change to the simulator's built-in
    // demo values has to be repeated here.
    if (name == QLatin1String("Flags"))
        return {0, 0, 0, 1, 0, 0, 0, 0};
    if (name == QLatin1String("Flags2"))
        return {0, 0, 0, 0, 0, 1, 0, 0};
    if (name == QLatin1String("IDBitCnts"))
        return {1, 1, 16, 26, 0, 0, 0, 0};
    if (name == QLatin1String("IDDispParms"))
        return {0, 40, 0, 0, 0, 0, 0, 0};
    if (name == QLatin1String("TimeParms"))
        return {50, 900, 2000, 4, 4, 0, 0, 0};
    // Record names without a branch above are expected to be eight zeros, because the empty braces
    // value-initialise the Rec. A misspelt name therefore does not fail here; it gives the zero
    // record.
    return {};
}

// Fill for output buffers before a Get. No demo record holds 0x7777 in any field, so a failing
// call that still wrote something, even zeros, is noticed when the buffer is compared with this
// value afterwards.
const Rec kSentinel = {0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777};

// Keeps the return value beside the buffer, so one call can be checked for its result and for
// whether it touched the record.
struct GetResult {
    int16_t result;
    Rec record;
};

// Looks the function up by name, for example "Flags" gives GetFlags, and calls it on a buffer
// already filled with the sentinel. After a failure the record must still equal kSentinel; after a
// success it holds the active reader's copy.
GetResult get(const QString& recordName) {
    GetResult r{0, kSentinel};
    r.result = api().recordFunction(QStringLiteral("Get") + recordName)(r.record.data());
    return r;
}

// The record is taken by value because the library function is given a pointer to modifiable data;
// a constant in the calling test cannot be altered through it.
int16_t set(const QString& recordName, Rec record) {
    return api().recordFunction(QStringLiteral("Set") + recordName)(record.data());
}

// For tests that care only about the result. Tests that check the version written by USBConnect
// call the function directly and start from -1, so that an untouched variable can be told from a
// written one.
int16_t usbConnect() {
    int32_t version = 0;
    return api().USBConnect(&version);
}

// Connects to the USB readers and reads each one, as the program lists them.
void connectAndReadAll() {
    // A failed check in a helper returns from the helper only: the test is marked as failed but
    // goes on after the call. Errors reported later in the same test may then be consequences of
    // this one.
    QCOMPARE(usbConnect(), int16_t(1));
    const int count = api().GetDevCnt();
    // Runs from the last reader down to the first so that reader 0 is the active one on return.
    // With two readers the calls are SetActDev(1), ReadCfg, SetActDev(0), ReadCfg. Tests rely on
    // this when they go on to use reader 0 without selecting it.
    for (int i = count - 1; i >= 0; --i) {
        QCOMPARE(api().SetActDev(int16_t(i)), int16_t(1));
        QCOMPARE(api().ReadCfg(), int16_t(1));
    }
}

QString recordLine(const QString& name, const Rec& r) {
    return SimulatorFixture::record(name, r);
}

// A colon fault list ("F:code:from:count;...") as scenario lines.
QString faultLines(const QString& faultList) {
    // Lets one fault table serve both notations: "GetDevCnt:77:2:2" becomes the line "fault
    // GetDevCnt 77 2 2". The fields are only rearranged and never checked, so a malformed entry
    // reaches the scenario parser as it is.
    QString lines;
    for (const auto& entry : faultList.split(QLatin1Char(';'))) {
        // Blank entries would otherwise become a bare "fault" statement. From " GetDevCnt : 9 : 2
        // : 1 ;; " exactly one line remains.
        if (entry.trimmed().isEmpty())
            continue;
        QStringList fields = entry.split(QLatin1Char(':'));
        for (auto& f : fields)
            f = f.trimmed();
        lines += QStringLiteral("fault ") + fields.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return lines;
}

struct ProbeRun {
    // Stays -1 when the probe does not finish, so comparing it with 0 also catches a probe that
    // could not be started or hung.
    int exitCode = -1;
    QStringList out;
    QString err;
};

// Runs the probe as a process of its own, which loads the library afresh with the given
// environment. Each argument is one call, such as "SetActDev 1", and the tests index the output by
// the position of the call: out.value(4) is the line of the fifth call.
ProbeRun runProbe(const QProcessEnvironment& env, const QStringList& calls) {
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(VELCONSIM_PROBE), calls);
    ProbeRun run;
    // False both for a timeout of one minute and for a program that did not start. The process is
    // killed and waited for, because a QProcess should not be destroyed while its program is
    // running; the default result with exit code -1 is then returned.
    if (!probe.waitForFinished(60000)) {
        probe.kill();
        probe.waitForFinished();
        return run;
    }
    run.exitCode = probe.exitCode();
    // Empty lines are dropped, so the number of entries matches the number of calls only as long
    // as each call prints one non-empty line.
    run.out = QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(probe.readAllStandardError());
    return run;
}

QProcessEnvironment probeEnvironment(const QString& scenario, const QString& state) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child starts from this process's environment, in which a fault list or a log path may be
    // set. Both are removed so that the probe runs without injected faults and does not write into
    // a log that belongs to another test.
    env.remove(QStringLiteral("VELCONSIM_FAULTS"));
    env.remove(QStringLiteral("VELCONSIM_CALLLOG"));
    env.insert(QStringLiteral("VELCONSIM_SCENARIO"), scenario);
    env.insert(QStringLiteral("VELCONSIM_STATE"), state);
    return env;
}

// The two readers differ in address (2 and 5), version (0x0312 and 0x0561) and Flags, so a value
// taken from the wrong reader shows up whichever of them is compared. In probe output the versions
// appear in decimal, as 786 and 1377.
QString twoUsbReaders() {
    return SimulatorFixture::usbReader(2, 0x0312, recordLine("Flags", {1, 0, 0, 0, 0, 0, 0, 0})) +
           SimulatorFixture::usbReader(5, 0x0561, recordLine("Flags", {0, 1, 0, 0, 0, 0, 0, 0}));
}

} // namespace

namespace QTest {
// Qt Test calls this specialisation to print both records when a comparison of two Rec values
// fails. It has to stand before the first such comparison, and the text must come from qstrdup
// because Qt Test releases it with delete[].
template <> char* toString(const Rec& r) {
    QByteArray text = "{";
    for (size_t i = 0; i < r.size(); ++i)
        text += (i ? ", " : "") + QByteArray::number(r[i]);
    return qstrdup(text + "}");
}
} // namespace QTest

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data fills
// a table, and the slot of the same name without that ending then runs once for each row. Tests
// within this process build a local SimulatorFixture; tests about separate processes or a first
// load go through runProbe with a temporary folder.
class TestReaderSim : public QObject {
    Q_OBJECT

private slots:
    void exportsExactlyTheInterface();
    void callsBeforeConnectionFail_data();
    void callsBeforeConnectionFail();
    void callsWithoutConnection_data();
    void callsWithoutConnection();
    void demoReader();
    void demoRecords_data();
    void demoRecords();
    void getBeforeReadCfgFails_data();
    void getBeforeReadCfgFails();
    void setAndWriteBeforeReadCfgFail_data();
    void setAndWriteBeforeReadCfgFail();
    void setChangesOnlyTheCopy_data();
    void setChangesOnlyTheCopy();
    void nullPointersFail_data();
    void nullPointersFail();
    void factoryResetShowsAfterReadCfg();
    void copiesPerReaderSurviveSwitching();
    void reconnectDropsCopies();
    void setActDevBadIndex_data();
    void setActDevBadIndex();
    void setLuidRange_data();
    void setLuidRange();
    void comConnectSearchesRange_data();
    void comConnectSearchesRange();
    void failedSearchRangeKeepsPrevious();
    void comConnectPort_data();
    void comConnectPort();
    void rs232NeedsDeviceTypeSearch_data();
    void rs232NeedsDeviceTypeSearch();
    void rs232ReaderIdentity();
    void checkOrder_data();
    void checkOrder();
    void usbConnectListsOnlyUsbReaders();
    void usbConnectWithoutUsbReader_data();
    void usbConnectWithoutUsbReader();
    void disconnect_data();
    void disconnect();
    void lastErrorClearing_data();
    void lastErrorClearing();
    void lastErrorIsNotClearedByReadingIt();
    void failedCallKeepsConnection();
    void faults_data();
    void faults();
    void faultedSetLeavesCopy();
    void faultedGetLeavesRecord();
    void faultWithoutCode();
    void setFaultsKeepsConnection();
    void setFaultsKeepsScenarioFaults();
    void malformedFaultsRefused_data();
    void malformedFaultsRefused();
    void oldReaderInReaderSet_data();
    void oldReaderInReaderSet();
    void oldReaderFaultInjected();
    void callLogFormat();
    void callLogSurvivesReset();
    void malformedScenario_data();
    void malformedScenario();
    void malformedScenarioAtFirstLoad();
    void missingScenarioFile();
    void folderAsScenarioFile();
    void numbersAtTheirBounds_data();
    void numbersAtTheirBounds();
    void persistenceAcrossProcesses();
    void factoryResetPersists();
    void stateOfOtherReadersIgnored();
    void stateListingARecordTwiceIgnored_data();
    void stateListingARecordTwiceIgnored();
    void stateWriteFailure();
    void storesOfTwoProcessesKept_data();
    void storesOfTwoProcessesKept();
    void scenarioTakenAtNextConnect_data();
    void scenarioTakenAtNextConnect();
    void refusedScenarioAtConnect();
    void shippedScenariosLoad_data();
    void shippedScenariosLoad();
    void demoScenarioFileMatchesBuiltIn();
    void shippedScenariosBehaveAsDocumented_data();
    void shippedScenariosBehaveAsDocumented();
    void activeId_data();
    void activeId();
    void presentCard();
    void devNameBuffer_data();
    void devNameBuffer();
    void libraryVersionFromScenario();
    void omittedReaderSettingsAreTheDemos();
};

// ---- the interface ---------------------------------------------------------------------

void TestReaderSim::exportsExactlyTheInterface() {
    api(); // every function resolves, or the run stops here
    const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
    if (nm.isEmpty())
        QSKIP("nm not installed");
    QProcess p;
    // The option -D reads the dynamic symbol table, which is what a program links against, and
    // --defined-only leaves out the symbols the library itself imports.
    p.start(nm, {"-D", "--defined-only", QStringLiteral(TORMELIN_BIN_DIR "/libVelconAPI.so")});
    QVERIFY(p.waitForFinished(60000));
    QStringList exported;
    for (const auto& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        const QStringList w = line.split(' ', Qt::SkipEmptyParts);
        // A defined symbol is printed as address, type and name. Lines with another number of
        // words are not symbols and are passed over.
        if (w.size() == 3)
            exported.append(w[2]);
    }
    QStringList expected = readerFunctionNames() + controlFunctionNames();
    // The order in which nm lists symbols means nothing here, so both lists are sorted. Comparing
    // for equality then fails on a missing function as well as on a helper that was exported by
    // accident.
    exported.sort();
    expected.sort();
    QCOMPARE(exported, expected);
}

// ---- calling rules ---------------------------------------------------------------------

void TestReaderSim::callsBeforeConnectionFail_data() {
    QTest::addColumn<QString>("function");
    for (const auto& f : readerFunctionNames()) {
        // The functions that may be called without a connection. The other names in
        // readerFunctionNames get a row, so a function added there is expected to need a
        // connection unless it is listed here too. GetLastLibErr is in the list because it reports
        // the failure and does not itself fail.
        static const QStringList free = {"USBConnect",      "ComConnect",    "ComConnectPort",
                                         "USBDisconnect",   "ComDisconnect", "SetDevTypeSrch",
                                         "SetComSrchRange", "GetLibVersion", "GetLastLibErr"};
        if (!free.contains(f))
            QTest::newRow(qPrintable(f)) << f;
    }
}

void TestReaderSim::callsBeforeConnectionFail() {
    QFETCH(QString, function);
    SimulatorFixture sim;
    sim.startDemo();
    // Valid arguments leave the missing connection as the only reason to fail, so the code checked
    // next cannot come from a pointer or range check.
    QCOMPARE(api().callWithValidArguments(function), 0);
    QCOMPARE(api().GetLastLibErr(), kNotConnected);
    QVERIFY(!sim.hasStoredState());
}

void TestReaderSim::callsWithoutConnection_data() {
    QTest::addColumn<QString>("function");
    for (const char* f :
         {"USBDisconnect", "ComDisconnect", "SetDevTypeSrch", "SetComSrchRange", "GetLibVersion"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestReaderSim::callsWithoutConnection() {
    QFETCH(QString, function);
    SimulatorFixture sim;
    sim.startDemo();
    // Both disconnect functions are among the rows: releasing a connection that does not exist
    // counts as success and leaves no error behind.
    QCOMPARE(api().callWithValidArguments(function), 1);
    QCOMPARE(api().GetLastLibErr(), 0);
}

void TestReaderSim::demoReader() {
    SimulatorFixture sim;
    sim.startDemo();
    int32_t version = -1;
    QCOMPARE(api().USBConnect(&version), int16_t(1));
    QCOMPARE(version, 0x0561);
    QCOMPARE(api().GetDevCnt(), int16_t(1));
    QCOMPARE(api().GetActDev(), int16_t(0));
    QCOMPARE(api().rf_GetDevType(), int16_t(0));
    // The buffer starts full of other text. If GetDevName left out the terminating NUL, the
    // comparison below would read on into the x characters and fail. The size of 19 leaves room
    // for 18 characters and the NUL.
    char name[19] = "COMxxxxxxxxxxxxxxx";
    QCOMPARE(api().GetDevName(name), int16_t(0));
    QCOMPARE(QByteArray(name), QByteArray("USB"));
    QCOMPARE(api().GetLUID(), int16_t(0));
    QCOMPARE(api().GetDID(), int16_t(0x0561));
    int16_t v[3] = {-1, -1, -1};
    QCOMPARE(api().GetLibVersion(&v[0], &v[1], &v[2]), int16_t(1));
    QCOMPARE(QList<int16_t>({v[0], v[1], v[2]}), QList<int16_t>({3, 1, 0}));
    uint8_t id[8] = {};
    // The result is the number of bits of the card, not of bytes or a plain 1. The bytes come
    // lowest first, so the number 0x025F4C31 appears as 31 4C 5F 02 followed by zeros.
    QCOMPARE(api().GetActiveID(id, 8), int16_t(26));
    const uint8_t expected[8] = {0x31, 0x4C, 0x5F, 0x02, 0, 0, 0, 0};
    QVERIFY(std::memcmp(id, expected, 8) == 0);
    QCOMPARE(api().GetLastLibErr(), 0);
}

// One row for each record name together with its demo value. Other tests reuse the table by
// calling this function from their own _data slot, and a test may fetch only the column it needs.
void TestReaderSim::demoRecords_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<Rec>("expected");
    for (const auto& name : SimulatorFixture::recordNames())
        QTest::newRow(qPrintable(name)) << name << demoRecord(name);
}

void TestReaderSim::demoRecords() {
    QFETCH(QString, record);
    QFETCH(Rec, expected);
    SimulatorFixture sim;
    sim.startDemo();
    // The copy read by ReadCfg is what the Get functions serve; without this step the call below
    // would fail with kConfigNotRead.
    connectAndReadAll();
    const auto r = get(record);
    QCOMPARE(r.result, int16_t(1));
    QCOMPARE(r.record, expected);
}

void TestReaderSim::getBeforeReadCfgFails_data() {
    demoRecords_data();
}

// Being connected is not enough for a Get: the reader's copy exists only after ReadCfg. The
// failing call must also leave the caller's buffer alone, which the sentinel shows.
void TestReaderSim::getBeforeReadCfgFails() {
    QFETCH(QString, record);
    SimulatorFixture sim;
    sim.startDemo();
    QCOMPARE(usbConnect(), int16_t(1));
    const auto r = get(record);
    QCOMPARE(r.result, int16_t(0));
    QCOMPARE(r.record, kSentinel);
    QCOMPARE(api().GetLastLibErr(), kConfigNotRead);
}

void TestReaderSim::setAndWriteBeforeReadCfgFail_data() {
    QTest::addColumn<QString>("function");
    for (const auto& name : SimulatorFixture::recordNames())
        QTest::newRow(qPrintable("Set" + name)) << "Set" + name;
    // WriteCfg has the same precondition as the Set functions: with no copy there is nothing to
    // store, and no state may be written.
    QTest::newRow("WriteCfg") << "WriteCfg";
}

void TestReaderSim::setAndWriteBeforeReadCfgFail() {
    QFETCH(QString, function);
    SimulatorFixture sim;
    sim.startDemo();
    QCOMPARE(usbConnect(), int16_t(1));
    QCOMPARE(api().callWithValidArguments(function), 0);
    QCOMPARE(api().GetLastLibErr(), kConfigNotRead);
    QVERIFY(!sim.hasStoredState());
}

void TestReaderSim::setChangesOnlyTheCopy_data() {
    demoRecords_data();
}

// Follows a record through its three places: the caller's buffer, the library's copy and permanent
// memory. Set reaches only the copy, ReadCfg overwrites the copy from permanent memory, and
// WriteCfg carries the copy into permanent memory.
void TestReaderSim::setChangesOnlyTheCopy() {
    QFETCH(QString, record);
    QFETCH(Rec, expected);
    SimulatorFixture sim;
    sim.startDemo();
    connectAndReadAll();
    // The eight values differ from one another and include negative ones down to the 16-bit
    // minimum, so a swapped field or a lost sign cannot go unnoticed.
    const Rec changed = {11, -2, 300, 4, 5, 6, 7, -32768};
    QCOMPARE(set(record, changed), int16_t(1));
    QCOMPARE(get(record).record, changed);
    QVERIFY(!sim.hasStoredState()); // permanent memory untouched

    QCOMPARE(api().ReadCfg(), int16_t(1)); // the copy comes back from permanent memory
    QCOMPARE(get(record).record, expected);

    QCOMPARE(set(record, changed), int16_t(1));
    QCOMPARE(api().WriteCfg(), int16_t(1));
    QCOMPARE(sim.storedRecord(0, record), changed);
    // WriteCfg stores the whole copy, so the records that were not set must arrive in the state
    // with their demo values and not as zeros or with values of the changed record.
    for (const auto& other : SimulatorFixture::recordNames()) {
        if (other != record)
            QCOMPARE(sim.storedRecord(0, other), demoRecord(other));
    }
    QCOMPARE(api().ReadCfg(), int16_t(1));
    QCOMPARE(get(record).record, changed);
}

void TestReaderSim::nullPointersFail_data() {
    QTest::addColumn<QString>("function");
    for (const auto& name : SimulatorFixture::recordNames()) {
        QTest::newRow(qPrintable("Get" + name)) << "Get" + name;
        QTest::newRow(qPrintable("Set" + name)) << "Set" + name;
    }
    QTest::newRow("USBConnect") << "USBConnect";
    QTest::newRow("GetDevName") << "GetDevName";
    QTest::newRow("GetLibVersion") << "GetLibVersion";
    QTest::newRow("GetActiveID") << "GetActiveID";
}

void TestReaderSim::nullPointersFail() {
    QFETCH(QString, function);
    SimulatorFixture sim;
    sim.startDemo();
    connectAndReadAll();
    // Neither 0 nor 1, so the check below cannot pass by accident if no branch assigned a result.
    int16_t result = -1;
    // Three other functions also begin with "Get" but are not record functions, so they are kept
    // out of this branch and reach their own call further down. A new null-pointer row of that
    // kind has to be excluded here as well.
    if (function.startsWith("Get") && function != "GetDevName" && function != "GetLibVersion" &&
        function != "GetActiveID")
        result = api().recordFunction(function)(nullptr);
    else if (function.startsWith("Set"))
        result = api().recordFunction(function)(nullptr);
    else if (function == "USBConnect")
        result = api().USBConnect(nullptr);
    else if (function == "GetDevName")
        result = api().GetDevName(nullptr);
    else if (function == "GetLibVersion") {
        // Two good pointers and one null one: a single missing output is enough for the call to be
        // refused.
        int16_t a = 0, b = 0;
        result = api().GetLibVersion(&a, &b, nullptr);
    } else
        result = api().GetActiveID(nullptr, 8);
    QCOMPARE(result, int16_t(0));
    QCOMPARE(api().GetLastLibErr(), kNullPointer);
    QCOMPARE(get("Flags").record, demoRecord("Flags")); // still connected, copy intact
}

// Three records take three routes. Flags has a factory line, so a reset brings that in; TimeParms
// has only an initial line, which then serves as its factory default too; Flags2 has neither, so
// it falls back to the demo record. The initial memory itself is never affected by a factory line
// until a reset.
void TestReaderSim::factoryResetShowsAfterReadCfg() {
    const Rec factoryFlags = {1, 1, 0, 0, 0, 0, 0, 1};
    const Rec initialTime = {10, 1000, 3000, 5, 6, 0, 0, 2};
    SimulatorFixture sim;
    sim.start(
        SimulatorFixture::usbReader(7, 0x0561,
                                    recordLine("TimeParms", initialTime) +
                                        SimulatorFixture::factoryRecord("Flags", factoryFlags)));
    connectAndReadAll();
    // Before any reset the reader holds the demo Flags, not its factory Flags.
    QCOMPARE(get("Flags").record, demoRecord("Flags"));

    const Rec changedTime = {20, 950, 2500, 3, 3, 0, 0, 0};
    QCOMPARE(set("TimeParms", changedTime), int16_t(1));
    QCOMPARE(api().WriteCfg(), int16_t(1));
    QCOMPARE(api().SetLUID(9), int16_t(1));
    // Set but not written, so this value exists only in the copy. The reset must leave it there,
    // and the stored Flags2 must be the default, not this.
    QCOMPARE(set("Flags2", {1, 1, 1, 1, 1, 1, 1, 1}), int16_t(1));

    QCOMPARE(api().ResetFactoryDflts(), int16_t(1));
    // The copy is unchanged until the next ReadCfg.
    QCOMPARE(get("TimeParms").record, changedTime);
    QCOMPARE(get("Flags2").record, Rec({1, 1, 1, 1, 1, 1, 1, 1}));
    // Permanent memory holds the factory defaults (omitted ones = the initial memory).
    QCOMPARE(sim.storedRecord(0, "Flags"), factoryFlags);
    QCOMPARE(sim.storedRecord(0, "TimeParms"), initialTime);
    QCOMPARE(sim.storedRecord(0, "Flags2"), demoRecord("Flags2"));
    QCOMPARE(sim.storedAddress(0), 9); // the address is kept

    QCOMPARE(api().ReadCfg(), int16_t(1));
    QCOMPARE(get("Flags").record, factoryFlags);
    QCOMPARE(get("TimeParms").record, initialTime);
    QCOMPARE(api().GetLUID(), int16_t(9));
}

// Each reader has its own copy, created by its own ReadCfg. The test reads the first, shows that
// the second still has none, and then switches back and forth to show that neither the copies nor
// unsaved changes are lost.
void TestReaderSim::copiesPerReaderSurviveSwitching() {
    SimulatorFixture sim;
    sim.start(twoUsbReaders());
    QCOMPARE(usbConnect(), int16_t(1));
    QCOMPARE(api().GetDevCnt(), int16_t(2));
    QCOMPARE(api().ReadCfg(), int16_t(1)); // reader 0 only
    QCOMPARE(api().SetActDev(1), int16_t(1));
    QCOMPARE(get("Flags").result, int16_t(0)); // reader 1 not read yet
    QCOMPARE(api().GetLastLibErr(), kConfigNotRead);
    QCOMPARE(api().ReadCfg(), int16_t(1));
    QCOMPARE(api().GetLUID(), int16_t(5));
    QCOMPARE(api().GetDID(), int16_t(0x0561));

    QCOMPARE(api().SetActDev(0), int16_t(1));
    QCOMPARE(api().GetActDev(), int16_t(0));
    QCOMPARE(api().GetLUID(), int16_t(2));
    QCOMPARE(api().GetDID(), int16_t(0x0312));
    QCOMPARE(get("Flags").record, Rec({1, 0, 0, 0, 0, 0, 0, 0}));

    QCOMPARE(api().SetActDev(1), int16_t(1));
    QCOMPARE(get("Flags").record, Rec({0, 1, 0, 0, 0, 0, 0, 0}));
    // Left unwritten while the other reader is selected and then found again: switching discards
    // nothing.
    const Rec changed = {9, 9, 9, 9, 9, 9, 9, 9};
    QCOMPARE(set("Flags", changed), int16_t(1));
    QCOMPARE(api().SetActDev(0), int16_t(1));
    QCOMPARE(get("Flags").record, Rec({1, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(api().SetActDev(1), int16_t(1));
    QCOMPARE(get("Flags").record, changed);

    // WriteCfg acts on the active reader, here the second. The stored state nevertheless holds
    // both readers, and the entry of the first must keep its own Flags and address.
    QCOMPARE(api().WriteCfg(), int16_t(1));
    QCOMPARE(sim.storedRecord(1, "Flags"), changed);
    QCOMPARE(sim.storedRecord(0, "Flags"), Rec({1, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(sim.storedAddress(0), 2);
    QCOMPARE(sim.storedAddress(1), 5);
}

// A new connection starts without copies, even to the same reader. The change that was not written
// is gone, and after ReadCfg the record comes from permanent memory again.
void TestReaderSim::reconnectDropsCopies() {
    SimulatorFixture sim;
    sim.startDemo();
    connectAndReadAll();
    QCOMPARE(set("Flags", {1, 1, 1, 1, 1, 1, 1, 1}), int16_t(1));
    QCOMPARE(usbConnect(), int16_t(1));
    QCOMPARE(get("Flags").result, int16_t(0));
    QCOMPARE(api().GetLastLibErr(), kConfigNotRead);
    QCOMPARE(api().ReadCfg(), int16_t(1));
    QCOMPARE(get("Flags").record, demoRecord("Flags"));
}

void TestReaderSim::setActDevBadIndex_data() {
    QTest::addColumn<int>("index");
    // With two readers the valid indexes are 0 and 1, so 2 is the first one past the end. The
    // others cover negative values and both ends of the 16-bit range.
    for (int i : {-1, 2, 16, 32767, -32768})
        QTest::newRow(qPrintable(QString::number(i))) << i;
}

void TestReaderSim::setActDevBadIndex() {
    QFETCH(int, index);
    SimulatorFixture sim;
    sim.start(twoUsbReaders());
    connectAndReadAll();
    // The second reader is selected first, so that a refused index which wrongly fell back to
    // reader 0 would be noticed below by the index and by the address 5.
    QCOMPARE(api().SetActDev(1), int16_t(1));
    QCOMPARE(api().SetActDev(int16_t(index)), int16_t(0));
    QCOMPARE(api().GetLastLibErr(), kBadIndex);
    QCOMPARE(api().GetActDev(), int16_t(1));
    QCOMPARE(api().GetLUID(), int16_t(5));
}

void TestReaderSim::setLuidRange_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("accepted");
    // Addresses from 0 to 127 are accepted; -1 and 128 are the nearest refused values on either
    // side.
    QTest::newRow("-1") << -1 << false;
    QTest::newRow("0") << 0 << true;
    QTest::newRow("15") << 15 << true;
    QTest::newRow("127") << 127 << true;
    QTest::newRow("128") << 128 << false;
    QTest::newRow("-32768") << -32768 << false;
}

void TestReaderSim::setLuidRange() {
    QFETCH(int, address);
    QFETCH(bool, accepted);
    SimulatorFixture sim;
    // The starting address 3 is in none of the rows, so a refused call that still changed
    // something cannot look unchanged.
    sim.start(SimulatorFixture::usbReader(3));
    QCOMPARE(usbConnect(), int16_t(1)); // no ReadCfg needed for the address
    QCOMPARE(api().SetLUID(int16_t(address)), int16_t(accepted ? 1 : 0));
    if (accepted) {
        QCOMPARE(api().GetLUID(), int16_t(address));
        QCOMPARE(sim.storedAddress(0), address); // stored at once
        QCOMPARE(api().GetLastLibErr(), 0);
    } else {
        QCOMPARE(api().GetLUID(), int16_t(3));
        QCOMPARE(api().GetLastLibErr(), kBadArgument);
        QVERIFY(!sim.hasStoredState());
    }
}

// ---- RS-232 ----------------------------------------------------------------------------

namespace {

// Address and version differ between the two ports, and each address differs from its port number:
// COM3 has address 4 and COM7 has address 6. A test can therefore tell which reader answered, and
// that it received an address and not a port.
QString twoRs232Readers() {
    return SimulatorFixture::rs232Reader(3, 4, 0x0312) +
           SimulatorFixture::rs232Reader(7, 6, 0x0420);
}

} // namespace

void TestReaderSim::comConnectSearchesRange_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("port"); // 0: none found
    QTest::newRow("1-2 nothing") << 1 << 2 << 0;
    QTest::newRow("1-4 finds COM3") << 1 << 4 << 3;
    QTest::newRow("3-3 finds COM3") << 3 << 3 << 3;
    QTest::newRow("4-8 finds COM7") << 4 << 8 << 7;
    // Both ports lie in the range; the search goes upward and stops at the first reader it finds.
    QTest::newRow("1-8 lowest port first") << 1 << 8 << 3;
    QTest::newRow("8-255 nothing") << 8 << 255 << 0;
}

void TestReaderSim::comConnectSearchesRange() {
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, port);
    SimulatorFixture sim;
    // A USB reader is attached as well. The search must neither take it nor count it, so "1-2
    // nothing" still finds no device and a successful search lists one device.
    sim.start(SimulatorFixture::usbReader() + twoRs232Readers());
    QCOMPARE(api().SetDevTypeSrch(1), int16_t(1));
    QCOMPARE(api().SetComSrchRange(int16_t(first), int16_t(last)), int16_t(1));
    int32_t version = -1;
    const int16_t result = api().ComConnect(&version);
    if (port == 0) {
        QCOMPARE(result, int16_t(0));
        QCOMPARE(api().GetLastLibErr(), kNoDevice);
        // A failed connection leaves the caller's version variable as it was, and the device count
        // is 0 because nothing is connected.
        QCOMPARE(version, -1);
        QCOMPARE(api().GetDevCnt(), int16_t(0));
        return;
    }
    QCOMPARE(result, int16_t(1));
    QCOMPARE(version, port == 3 ? 0x0312 : 0x0420);
    char name[19] = {};
    QCOMPARE(api().GetDevName(name), int16_t(port));
    QCOMPARE(QByteArray(name), "COM" + QByteArray::number(port));
    QCOMPARE(api().GetDevCnt(), int16_t(1));
}

void TestReaderSim::failedSearchRangeKeepsPrevious() {
    SimulatorFixture sim;
    sim.start(twoRs232Readers());
    QCOMPARE(api().SetDevTypeSrch(1), int16_t(1));
    QCOMPARE(api().SetComSrchRange(1, 2), int16_t(1));
    // Ports run from 1 to 255 and the first may not be greater than the last; the pairs break
    // these rules one way each. Taken as they stand, 0 to 9, 1 to 256 and -1 to 3 would cover
    // COM3, so if the last of them had replaced the range 1 to 2, the search below would connect.
    for (const auto& [first, last] : QList<QPair<int, int>>{{0, 9}, {5, 4}, {1, 256}, {-1, 3}}) {
        QCOMPARE(api().SetComSrchRange(int16_t(first), int16_t(last)), int16_t(0));
        QCOMPARE(api().GetLastLibErr(), kBadArgument);
    }
    int32_t version = 0;
    QCOMPARE(api().ComConnect(&version), int16_t(0)); // still searching 1 to 2 only
    QCOMPARE(api().GetLastLibErr(), kNoDevice);
}

void TestReaderSim::comConnectPort_data() {
    QTest::addColumn<int>("port");
    // The column serves twice: as the expected error code and, when it is 0, as the sign that the
    // call must succeed. An empty but valid port gives kNoDevice, a number outside 1 to 255 gives
    // kBadArgument.
    QTest::addColumn<int>("error"); // 0: connects
    QTest::newRow("COM3") << 3 << 0;
    QTest::newRow("COM7") << 7 << 0;
    QTest::newRow("COM2 empty") << 2 << kNoDevice;
    QTest::newRow("0") << 0 << kBadArgument;
    QTest::newRow("256") << 256 << kBadArgument;
    QTest::newRow("-3") << -3 << kBadArgument;
}

void TestReaderSim::comConnectPort() {
    QFETCH(int, port);
    QFETCH(int, error);
    SimulatorFixture sim;
    sim.start(twoRs232Readers());
    // Connecting to a named port needs the search type but no search range, which is not set
    // anywhere in this test.
    QCOMPARE(api().SetDevTypeSrch(1), int16_t(1));
    int32_t version = -1;
    QCOMPARE(api().ComConnectPort(int16_t(port), &version), int16_t(error ? 0 : 1));
    QCOMPARE(api().GetLastLibErr(), error);
    if (!error) {
        QCOMPARE(version, port == 3 ? 0x0312 : 0x0420);
        QCOMPARE(api().GetLUID(), int16_t(port == 3 ? 4 : 6));
    } else {
        QCOMPARE(version, -1);
    }
}

void TestReaderSim::rs232NeedsDeviceTypeSearch_data() {
    QTest::addColumn<QList<int>>("searchTypes"); // SetDevTypeSrch calls before connecting
    QTest::addColumn<bool>("rangeSet");
    QTest::addColumn<bool>("singlePort");
    QTest::addColumn<int>("error");
    // Three conditions are combined here. Search type 1 is needed by both ways of connecting, the
    // range only by the search. Type 0 is accepted but switches RS-232 off again, and type 2 is
    // refused, which leaves the type unset; these cases therefore end in the same error.
    QTest::newRow("port, no type") << QList<int>{} << false << true << kSearchTypeNotSet;
    QTest::newRow("search, no type") << QList<int>{} << true << false << kSearchTypeNotSet;
    QTest::newRow("port, type 0") << QList<int>{0} << false << true << kSearchTypeNotSet;
    QTest::newRow("port, type 1 then 0") << QList<int>{1, 0} << false << true << kSearchTypeNotSet;
    QTest::newRow("port, bad type 2") << QList<int>{2} << false << true << kSearchTypeNotSet;
    QTest::newRow("search, type 1, no range") << QList<int>{1} << false << false << kNoSearchRange;
    QTest::newRow("port, type 1") << QList<int>{1} << false << true << 0;
    QTest::newRow("search, type 1") << QList<int>{1} << true << false << 0;
}

void TestReaderSim::rs232NeedsDeviceTypeSearch() {
    QFETCH(QList<int>, searchTypes);
    QFETCH(bool, rangeSet);
    QFETCH(bool, singlePort);
    QFETCH(int, error);
    SimulatorFixture sim;
    sim.start(twoRs232Readers());
    for (int type : searchTypes)
        QCOMPARE(api().SetDevTypeSrch(int16_t(type)), int16_t(type == 0 || type == 1 ? 1 : 0));
    if (rangeSet)
        QCOMPARE(api().SetComSrchRange(1, 4), int16_t(1));
    int32_t version = -1;
    // A row with singlePort goes to COM3 directly; the others search. Both successful rows must
    // reach the same reader, version 0x0312, because COM3 is also the lowest occupied port in the
    // range 1 to 4.
    const int16_t result =
        singlePort ? api().ComConnectPort(3, &version) : api().ComConnect(&version);
    QCOMPARE(result, int16_t(error ? 0 : 1));
    QCOMPARE(api().GetLastLibErr(), error);
    QCOMPARE(version, error ? -1 : 0x0312);
}

void TestReaderSim::checkOrder_data() {
    // Faults first, then the connection, then pointers and argument ranges, then the rest.
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("connected"); // USB, no ReadCfg
    QTest::addColumn<int>("error");
    // Rows of this table break two rules at once, and the code that comes back tells which check
    // ran first. Port 0 without a search type reports the bad argument, so the range is checked
    // before the search type. Reordering the checks in the library changes these codes.
    QTest::newRow("ComConnectPort 0, no search type")
        << "ComConnectPort 0" << false << kBadArgument;
    QTest::newRow("ComConnect null, no search type") << "ComConnect null" << false << kNullPointer;
    QTest::newRow("GetFlags null, no ReadCfg") << "GetFlags null" << true << kNullPointer;
    QTest::newRow("SetFlags null, no ReadCfg") << "SetFlags null" << true << kNullPointer;
    QTest::newRow("GetActiveID size 7, no connection") << "GetActiveID 7" << false << kNotConnected;
    QTest::newRow("SetLUID 200, no connection") << "SetLUID 200" << false << kNotConnected;
    QTest::newRow("GetDevName null, no connection") << "GetDevName null" << false << kNotConnected;
    QTest::newRow("fault before connection") << "GetDID faulted" << false << 99;
}

void TestReaderSim::checkOrder() {
    QFETCH(QString, call);
    QFETCH(bool, connected);
    QFETCH(int, error);
    SimulatorFixture sim;
    // The GetDID fault is installed for each row but affects just the row that calls GetDID. That
    // row has no connection either, so code 99 in place of kNotConnected shows that faults come
    // before the connection check.
    sim.start(SimulatorFixture::usbReader() + SimulatorFixture::rs232Reader(1), "GetDID:99");
    if (connected)
        QCOMPARE(usbConnect(), int16_t(1));
    uint8_t id[8];
    const QMap<QString, std::function<int16_t()>> calls = {
        {"ComConnectPort 0",
         [] {
             int32_t v;
             return api().ComConnectPort(0, &v);
         }},
        {"ComConnect null", [] { return api().ComConnect(nullptr); }},
        {"GetFlags null", [] { return api().GetFlags(nullptr); }},
        {"SetFlags null", [] { return api().SetFlags(nullptr); }},
        {"GetActiveID 7", [&] { return api().GetActiveID(id, 7); }},
        {"SetLUID 200", [] { return api().SetLUID(200); }},
        {"GetDevName null", [] { return api().GetDevName(nullptr); }},
        {"GetDID faulted", [] { return api().GetDID(); }},
    };
    // Guards against a row whose text has no entry in the map: value() would return an empty
    // std::function, and calling that throws an exception.
    QVERIFY(calls.contains(call));
    QCOMPARE(calls.value(call)(), int16_t(0));
    QCOMPARE(api().GetLastLibErr(), error);
}

void TestReaderSim::rs232ReaderIdentity() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(1) + SimulatorFixture::usbReader(2) + twoRs232Readers());
    QCOMPARE(api().SetDevTypeSrch(1), int16_t(1));
    int32_t version = 0;
    QCOMPARE(api().ComConnectPort(7, &version), int16_t(1));
    QCOMPARE(api().GetDevCnt(), int16_t(1)); // the device list holds that reader only
    QCOMPARE(api().rf_GetDevType(), int16_t(1));
    QCOMPARE(api().GetActDev(), int16_t(0));
    QCOMPARE(api().GetLUID(), int16_t(6));
    QCOMPARE(api().GetDID(), int16_t(0x0420));
    QCOMPARE(api().SetActDev(1), int16_t(0));
    QCOMPARE(api().GetLastLibErr(), kBadIndex);
    QCOMPARE(api().ReadCfg(), int16_t(1));
    QCOMPARE(set("Flags3", {0, 0, 0, 0, 1, 0, 0, 0}), int16_t(1));
    QCOMPARE(api().WriteCfg(), int16_t(1));
    // The fixture counts readers as the scenario lists them, the two USB readers first, so COM3 is
    // 2 and COM7 is 3. The library counts the connected devices, among which the same reader is 0.
    // The two kinds of index must not be mixed up.
    QCOMPARE(sim.storedRecord(3, "Flags3"), Rec({0, 0, 0, 0, 1, 0, 0, 0}));
    // The neighbour on COM3 keeps its zero record: the store went to the connected reader alone.
    QCOMPARE(sim.storedRecord(2, "Flags3"), Rec{});
}

void TestReaderSim::usbConnectListsOnlyUsbReaders() {
    SimulatorFixture sim;
    // USB and RS-232 readers alternate in the scenario. USBConnect leaves the RS-232 ones out and
    // numbers the rest without gaps, so index 0 is address 2 and index 1 is address 5.
    sim.start(SimulatorFixture::rs232Reader(1, 9) + SimulatorFixture::usbReader(2, 0x0312) +
              SimulatorFixture::rs232Reader(2, 8) + SimulatorFixture::usbReader(5, 0x0561));
    int32_t version = 0;
    QCOMPARE(api().USBConnect(&version), int16_t(1));
    QCOMPARE(version, 0x0312); // the first USB reader is active
    QCOMPARE(api().GetDevCnt(), int16_t(2));
    QCOMPARE(api().GetLUID(), int16_t(2));
    QCOMPARE(api().SetActDev(1), int16_t(1));
    QCOMPARE(api().GetLUID(), int16_t(5));
    QCOMPARE(api().rf_GetDevType(), int16_t(0));
}

void TestReaderSim::usbConnectWithoutUsbReader_data() {
    QTest::addColumn<QString>("scenario");
    QTest::newRow("RS-232 only") << SimulatorFixture::rs232Reader(3);
    // A scenario with nothing but a comment is valid and means that no reader is attached; it is
    // not a load error.
    QTest::newRow("no readers") << QStringLiteral("# nothing attached\n");
}

void TestReaderSim::usbConnectWithoutUsbReader() {
    QFETCH(QString, scenario);
    SimulatorFixture sim;
    sim.start(scenario);
    int32_t version = -1;
    QCOMPARE(api().USBConnect(&version), int16_t(0));
    QCOMPARE(api().GetLastLibErr(), kNoDevice);
    QCOMPARE(version, -1);
    QCOMPARE(api().GetDevCnt(), int16_t(0));
    // The failing GetDevCnt in the line before has replaced kNoDevice with its own error, as the
    // last error always belongs to the latest failure.
    QCOMPARE(api().GetLastLibErr(), kNotConnected);
}

void TestReaderSim::disconnect_data() {
    QTest::addColumn<QString>("connection"); // none, usb, rs232
    QTest::addColumn<QString>("function");
    // Each disconnect function ends just its own kind of connection. Called for the other kind it
    // still returns 1 but changes nothing, so success alone does not mean that the reader was
    // released.
    QTest::addColumn<bool>("staysConnected");
    QTest::newRow("USB, USBDisconnect") << "usb"
                                        << "USBDisconnect" << false;
    QTest::newRow("USB, ComDisconnect") << "usb"
                                        << "ComDisconnect" << true;
    QTest::newRow("RS-232, ComDisconnect") << "rs232"
                                           << "ComDisconnect" << false;
    QTest::newRow("RS-232, USBDisconnect") << "rs232"
                                           << "USBDisconnect" << true;
    QTest::newRow("none, USBDisconnect") << "none"
                                         << "USBDisconnect" << false;
    QTest::newRow("none, ComDisconnect") << "none"
                                         << "ComDisconnect" << false;
}

void TestReaderSim::disconnect() {
    QFETCH(QString, connection);
    QFETCH(QString, function);
    QFETCH(bool, staysConnected);
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader() + SimulatorFixture::rs232Reader(3));
    int32_t version = 0;
    if (connection == "usb")
        QCOMPARE(api().USBConnect(&version), int16_t(1));
    if (connection == "rs232") {
        QCOMPARE(api().SetDevTypeSrch(1), int16_t(1));
        QCOMPARE(api().ComConnectPort(3, &version), int16_t(1));
    }
    // Creates the copy that is looked for again after the disconnect call. Without a connection
    // ReadCfg must fail, which is why the expected result depends on the row.
    QCOMPARE(api().ReadCfg(), int16_t(connection == "none" ? 0 : 1));
    QCOMPARE(api().callWithValidArguments(function), 1); // releasing is always possible
    if (staysConnected) {
        QCOMPARE(api().GetDevCnt(), int16_t(1));
        QCOMPARE(api().rf_GetDevType(), int16_t(connection == "usb" ? 0 : 1));
        QCOMPARE(get("Flags").result, int16_t(1)); // the copy survives
    } else {
        QCOMPARE(api().GetDevCnt(), int16_t(0));
        QCOMPARE(api().GetLastLibErr(), kNotConnected);
    }
}

// ---- the last error ----------------------------------------------------------------------

void TestReaderSim::lastErrorClearing_data() {
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("clears");
    // Only the calls listed here set the last error back to 0 when they succeed. Those in the
    // second list leave an older error standing, so a caller has to look at the return value first
    // and ask for the error only after a failure.
    for (const char* f : {"USBConnect", "ComConnect", "ComConnectPort", "ReadCfg"})
        QTest::newRow(f) << QString::fromLatin1(f) << true;
    for (const char* f : {"GetDevCnt", "GetDID", "SetActDev", "WriteCfg", "SetFlags", "GetFlags",
                          "GetLibVersion", "USBDisconnect", "ComDisconnect", "SetLUID",
                          "SetDevTypeSrch", "SetComSrchRange", "ResetFactoryDflts", "GetActiveID"})
        QTest::newRow(f) << QString::fromLatin1(f) << false;
}

void TestReaderSim::lastErrorClearing() {
    QFETCH(QString, function);
    QFETCH(bool, clears);
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader() + SimulatorFixture::rs232Reader(1));
    connectAndReadAll();
    // The search type and range are set so that ComConnect and ComConnectPort can succeed in their
    // rows, with the reader on COM1. They have to come before the deliberate error, which must be
    // the last thing to happen before the function under test.
    QCOMPARE(api().SetDevTypeSrch(1), int16_t(1));
    QCOMPARE(api().SetComSrchRange(1, 4), int16_t(1));
    // Leaves kBadIndex pending. The two-way expectation at the end is whether the next successful
    // call wipes it out or not.
    QCOMPARE(api().SetActDev(5), int16_t(0));
    // Compared with 0 and not with 1, since several of these functions return a count, a version
    // word or a number of bits when they succeed.
    QVERIFY(api().callWithValidArguments(function) != 0); // succeeds
    QCOMPARE(api().GetLastLibErr(), clears ? 0 : kBadIndex);
}

void TestReaderSim::lastErrorIsNotClearedByReadingIt() {
    SimulatorFixture sim;
    sim.startDemo();
    QCOMPARE(api().GetLastLibErr(), 0);
    // Fails for want of a connection and so provides the error that is then read twice.
    QCOMPARE(api().GetDevCnt(), int16_t(0));
    QCOMPARE(api().GetLastLibErr(), kNotConnected);
    QCOMPARE(api().GetLastLibErr(), kNotConnected);
    QCOMPARE(usbConnect(), int16_t(1));
    QCOMPARE(api().GetLastLibErr(), 0);
    QCOMPARE(api().SetActDev(3), int16_t(0));
    QCOMPARE(api().GetFlags(nullptr), int16_t(0)); // the most recent failure counts
    QCOMPARE(api().GetLastLibErr(), kNullPointer);
    QVERIFY(sim.reload()); // a reset clears it too
    QCOMPARE(api().GetLastLibErr(), 0);
}

// A failed attempt to connect, whether by port or by USB, leaves the present connection, its
// active reader and its copy as they were. The exception is a scenario file that has become
// unusable, which ends the connection; refusedScenarioAtConnect covers that.
void TestReaderSim::failedCallKeepsConnection() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader() + SimulatorFixture::rs232Reader(1, 3, 0x0420));
    QCOMPARE(api().SetDevTypeSrch(1), int16_t(1));
    int32_t version = 0;
    QCOMPARE(api().ComConnectPort(1, &version), int16_t(1));
    QCOMPARE(api().ReadCfg(), int16_t(1));
    QCOMPARE(api().ComConnectPort(9, &version), int16_t(0)); // nothing on COM9
    // Installed in the middle of the test because a USB reader is attached and USBConnect would
    // otherwise succeed and replace the RS-232 connection.
    sim.setFaults("USBConnect:42");
    version = -1;
    QCOMPARE(api().USBConnect(&version), int16_t(0));
    QCOMPARE(api().GetLastLibErr(), 42);
    QCOMPARE(version, -1);
    QCOMPARE(api().rf_GetDevType(), int16_t(1)); // still the RS-232 reader
    QCOMPARE(api().GetLUID(), int16_t(3));
    QCOMPARE(get("Flags").result, int16_t(1)); // with its copy
}

// ---- faults ------------------------------------------------------------------------------

void TestReaderSim::faults_data() {
    QTest::addColumn<QString>("source"); // environment, scenario, setFaults
    QTest::addColumn<QString>("faults");
    QTest::addColumn<QString>("outcome"); // five calls of GetDevCnt: '.' succeeds, 'x' fails
    QTest::addColumn<int>("code");
    // An entry reads function:code:from:count, where "from" counts calls of that function starting
    // at 1. "77:2:2" fails calls 2 and 3, hence ".xx..". Leaving out the count, or giving 0, means
    // without end: "77:4:0" gives "...xx". Codes are 32-bit, so 0xFFFFFFFF is reported as -1.
    const QList<std::tuple<const char*, const char*, const char*, int>> rows = {
        {"for ever", "GetDevCnt:77", "xxxxx", 77},
        {"from 2 for 2", "GetDevCnt:77:2:2", ".xx..", 77},
        {"from 3 on", "GetDevCnt:77:3", "..xxx", 77},
        {"first only", "GetDevCnt:77:1:1", "x....", 77},
        {"count 0 is for ever", "GetDevCnt:77:4:0", "...xx", 77},
        {"hexadecimal code", "GetDevCnt:0x100002:2:1", ".x...", kOldReaderInSet},
        {"negative code", "GetDevCnt:-5:5", "....x", -5},
        {"other functions", "GetLUID:6:1:3;SetFlags:5", ".....", 0},
        {"blanks and empty entries", " GetDevCnt : 9 : 2 : 1 ;; ", ".x...", 9},
        {"largest hexadecimal code", "GetDevCnt:0xFFFFFFFF:5", "....x", -1},
        {"lowest code", "GetDevCnt:-2147483648:5", "....x", INT32_MIN},
        {"leading zeros", "GetDevCnt:0x000000000000000000100002:5", "....x", kOldReaderInSet},
    };
    // The same rows run through all three ways of installing faults, so the environment variable,
    // the scenario statement and the control function must agree on syntax and counting.
    for (const char* source : {"environment", "scenario", "setFaults"}) {
        for (const auto& [name, faults, outcome, code] : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(source, name)))
                << source << faults << outcome << code;
    }
    // Both faults count the calls of GetDevCnt for themselves. Call 1 is covered by both and the
    // first in the list wins with 7; calls 2 and 3 are covered by the second alone and give 8.
    // Code 0 in this row tells the test to use its own list of codes.
    QTest::newRow("two faults, first applicable wins") << "environment"
                                                       << "GetDevCnt:7:1:1;GetDevCnt:8:1:3"
                                                       << "xxx.." << 0;
}

void TestReaderSim::faults() {
    QFETCH(QString, source);
    QFETCH(QString, faults);
    QFETCH(QString, outcome);
    QFETCH(int, code);
    SimulatorFixture sim;
    if (source == "environment")
        sim.start(SimulatorFixture::usbReader(), faults);
    else if (source == "scenario")
        sim.start(SimulatorFixture::usbReader() + faultLines(faults));
    else
        sim.start(SimulatorFixture::usbReader());
    // Connecting does not use up any of the counted GetDevCnt calls. With setFaults as the source
    // the list is installed afterwards, and its counting begins there.
    QCOMPARE(usbConnect(), int16_t(1));
    if (source == "setFaults")
        sim.setFaults(faults);
    const QList<int> twoFaultCodes = {7, 8, 8};
    for (int call = 0; call < outcome.size(); ++call) {
        const bool fails = outcome[call] == 'x';
        QCOMPARE(api().GetDevCnt(), int16_t(fails ? 0 : 1));
        // The index into the two-code list stays within its three entries because the row that
        // uses it expects failures in the first three calls only.
        if (fails)
            QCOMPARE(api().GetLastLibErr(), code ? code : twoFaultCodes[call]);
    }
    QCOMPARE(api().GetDID(), int16_t(0x0561)); // other functions are not affected
}

void TestReaderSim::faultedSetLeavesCopy() {
    SimulatorFixture sim;
    // From call 1 for one call: the first SetFlags2 fails and the second goes through. The copy
    // must hold the old value in between, since a faulted Set is not carried out.
    sim.startDemo("SetFlags2:5:1:1");
    connectAndReadAll();
    const Rec changed = {0, 1, 0, 0, 0, 1, 0, 0};
    QCOMPARE(set("Flags2", changed), int16_t(0));
    QCOMPARE(api().GetLastLibErr(), 5);
    QCOMPARE(get("Flags2").record, demoRecord("Flags2"));
    QCOMPARE(set("Flags2", changed), int16_t(1));
    QCOMPARE(get("Flags2").record, changed);
}

// A faulted Get behaves like any other failing Get towards the caller: the buffer keeps its
// sentinel even though the copy exists.
void TestReaderSim::faultedGetLeavesRecord() {
    SimulatorFixture sim;
    sim.startDemo("GetTimeParms:9");
    connectAndReadAll();
    const auto r = get("TimeParms");
    QCOMPARE(r.result, int16_t(0));
    QCOMPARE(r.record, kSentinel);
    QCOMPARE(api().GetLastLibErr(), 9);
}

// Code 0 is a fault too: the call returns 0 and is not carried out. It also sets the last error to
// 0, which is why an older error is left pending first; without that the final 0 would prove
// nothing.
void TestReaderSim::faultWithoutCode() {
    SimulatorFixture sim;
    sim.startDemo("WriteCfg:0");
    connectAndReadAll();
    QCOMPARE(api().SetActDev(4), int16_t(0)); // an error pending
    QCOMPARE(set("Flags", {1, 1, 1, 1, 1, 1, 1, 1}), int16_t(1));
    QCOMPARE(api().WriteCfg(), int16_t(0));
    QCOMPARE(api().GetLastLibErr(), 0); // a failure without a code
    QVERIFY(!sim.hasStoredState());
}

void TestReaderSim::setFaultsKeepsConnection() {
    SimulatorFixture sim;
    sim.startDemo("GetDID:4");
    connectAndReadAll();
    // One GetFlags call before the new list. If earlier calls were counted, the next one would
    // already be the second and fail; instead it succeeds and the one after it fails. The
    // temporary record lives until the whole statement ends, so the pointer is valid during the
    // call.
    QCOMPARE(api().GetFlags(Rec{}.data()), int16_t(1));
    sim.setFaults("GetFlags:3:2:1"); // counts from now on
    QCOMPARE(get("Flags").result, int16_t(1));
    QCOMPARE(get("Flags").result, int16_t(0));
    QCOMPARE(api().GetLastLibErr(), 3);
    QCOMPARE(get("Flags").result, int16_t(1));
    QCOMPARE(api().GetDID(), int16_t(0x0561)); // the earlier list is replaced
    QCOMPARE(api().GetDevCnt(), int16_t(1));
}

void TestReaderSim::setFaultsKeepsScenarioFaults() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader() + "fault GetDID 4\n");
    QCOMPARE(usbConnect(), int16_t(1));
    // An empty list removes what setFaults or the environment installed. Faults written in the
    // scenario are kept apart from it and stay in force.
    sim.setFaults("");
    QCOMPARE(api().GetDID(), int16_t(0));
    QCOMPARE(api().GetLastLibErr(), 4);
}

void TestReaderSim::malformedFaultsRefused_data() {
    QTest::addColumn<QString>("faults");
    QTest::newRow("unknown function") << "GetFlagz:1";
    QTest::newRow("no code") << "GetFlags";
    QTest::newRow("bad code") << "GetFlags:x1";
    QTest::newRow("from 0") << "GetFlags:1:0";
    QTest::newRow("negative count") << "GetFlags:1:1:-1";
    QTest::newRow("too many fields") << "GetFlags:1:2:3:4";
    QTest::newRow("GetLastLibErr") << "GetLastLibErr:1";
    // One bad entry refuses the whole list. The GetFlags fault in front of it is well formed but
    // must not be installed, which the test checks by calling GetFlags.
    QTest::newRow("second entry bad") << "GetFlags:1;SetFlags";
    // Past 32 bits, and past 64 (where the digits once wrapped round to a small code).
    QTest::newRow("code of 33 bits") << "GetFlags:0x100000000";
    QTest::newRow("code below 32 bits") << "GetFlags:-2147483649";
    // The low 64 bits of this number are 5, and the decimal in the next row is 2 to the power of
    // 64 plus 5. A parser that dropped the overflow would take either of them for the valid code
    // 5.
    QTest::newRow("code of 68 bits") << "GetFlags:0x10000000000000005";
    QTest::newRow("decimal code of 20 digits") << "GetFlags:18446744073709551621";
    // Without the part beyond 64 bits this is 1, which would be a valid starting call.
    QTest::newRow("from past 64 bits") << "GetFlags:1:0x10000000000000001";
}

void TestReaderSim::malformedFaultsRefused() {
    QFETCH(QString, faults);
    SimulatorFixture sim;
    // Starting reports failure although the scenario is good, and the message names the variable
    // at fault. A bad fault list and a bad scenario differ in what follows: here the readers are
    // present and can be used.
    QVERIFY(!sim.tryStart(SimulatorFixture::usbReader(), faults));
    QVERIFY2(sim.loadError().contains("VELCONSIM_FAULTS"), qPrintable(sim.loadError()));
    // The scenario itself is loaded; no fault is installed.
    connectAndReadAll();
    QCOMPARE(get("Flags").result, int16_t(1));
    QCOMPARE(get("Flags").result, int16_t(1));
    // VelconSim_SetFaults refuses it as well and keeps the faults in force.
    QVERIFY(api().VelconSim_SetFaults("GetDID:6"));
    // The control function returns 0 for a refused list, and refusing comes before replacing, so
    // the GetDID fault installed just above still answers with 6.
    QCOMPARE(api().VelconSim_SetFaults(faults.toUtf8().constData()), 0);
    QCOMPARE(api().GetDID(), int16_t(0));
    QCOMPARE(api().GetLastLibErr(), 6);
}

// ---- readers older than 2.1 among several ---------------------------------------------

void TestReaderSim::oldReaderInReaderSet_data() {
    QTest::addColumn<QList<int>>("versions"); // USB readers
    QTest::addColumn<int>("active");
    QTest::addColumn<bool>("refused");
    // GetIDDispParms is refused when several readers are connected and the active one is older
    // than 2.1. The version is compared without its first hexadecimal digit: 0x9200 counts as
    // 0x200, which is below 0x210. An old reader on its own, or one that is not active, does no
    // harm.
    QTest::newRow("2.0 with 5.6, 2.0 active") << QList<int>{0x0200, 0x0561} << 0 << true;
    QTest::newRow("2.0 with 5.6, 5.6 active") << QList<int>{0x0200, 0x0561} << 1 << false;
    QTest::newRow("1.9 with 3.1") << QList<int>{0x0312, 0x0190} << 1 << true;
    QTest::newRow("2.1 is enough") << QList<int>{0x0210, 0x0561} << 0 << false;
    QTest::newRow("first digit ignored") << QList<int>{0x9200, 0x0561} << 0 << true;
    QTest::newRow("2.0 alone") << QList<int>{0x0200} << 0 << false;
    QTest::newRow("three, 0.5 last") << QList<int>{0x0561, 0x0561, 0x0050} << 2 << true;
}

void TestReaderSim::oldReaderInReaderSet() {
    QFETCH(QList<int>, versions);
    QFETCH(int, active);
    QFETCH(bool, refused);
    QString scenario;
    for (int v : versions)
        scenario += SimulatorFixture::usbReader(0, v);
    SimulatorFixture sim;
    sim.start(scenario);
    connectAndReadAll();
    // The readers have been read by now and reader 0 is active; the row decides which one is
    // asked. The copy is there in each case, so a refusal cannot come from a missing ReadCfg.
    QCOMPARE(api().SetActDev(int16_t(active)), int16_t(1));
    const auto r = get("IDDispParms");
    QCOMPARE(r.result, int16_t(refused ? 0 : 1));
    QCOMPARE(r.record, refused ? kSentinel : demoRecord("IDDispParms"));
    QCOMPARE(api().GetLastLibErr(), refused ? kOldReaderInSet : 0);
    QCOMPARE(get("IDDispParms2").result, int16_t(1)); // only GetIDDispParms is refused
    QCOMPARE(set("IDDispParms", {}), int16_t(1));
}

void TestReaderSim::oldReaderFaultInjected() {
    SimulatorFixture sim;
    // The demo reader stands alone and is recent, so the refusal would not occur by itself. A
    // fault with the same number, 1048578 in decimal, lets a program meet it with one reader.
    sim.startDemo("GetIDDispParms:1048578");
    connectAndReadAll();
    QCOMPARE(get("IDDispParms").result, int16_t(0));
    QCOMPARE(api().GetLastLibErr(), kOldReaderInSet);
}

// ---- the call log --------------------------------------------------------------------------

void TestReaderSim::callLogFormat() {
    SimulatorFixture sim;
    // The version 0xF123 does not fit a positive 16-bit number. GetDID returns the word as
    // int16_t, and 61731 minus 65536 is -3805, which is what the log shows.
    sim.start(SimulatorFixture::usbReader(2) + SimulatorFixture::usbReader(5, 0xF123) +
              SimulatorFixture::rs232Reader(3));
    QCOMPARE(sim.calls(), QStringList());
    int32_t version = 0;
    VelconRecord record[8] = {0, 1, 0, 0, 0, 1, 0, 0};
    uint8_t id[8];
    int16_t v[3];
    QStringList expected;
    // Each line is in the log as soon as the call returns.
    const auto step = [&](auto call, const char* line) {
        call();
        expected << QString::fromLatin1(line);
        QCOMPARE(sim.calls(), expected);
    };
    // Numbers passed in are written to the log and so are the fields of a Set record, or "null" in
    // their place. Pointers for output are not mentioned, so GetFlags has nothing between its name
    // and its result.
    step([&] { api().GetFlags(record); }, "GetFlags -> 0");
    step([&] { api().GetLastLibErr(); }, "GetLastLibErr -> 1048577");
    step([&] { api().USBConnect(&version); }, "USBConnect -> 1");
    step([&] { api().SetActDev(1); }, "SetActDev 1 -> 1");
    step([&] { api().GetDID(); }, "GetDID -> -3805");
    step([&] { api().ReadCfg(); }, "ReadCfg -> 1");
    step([&] { api().SetFlags2(record); }, "SetFlags2 0 1 0 0 0 1 0 0 -> 1");
    step([&] { api().SetFlags(nullptr); }, "SetFlags null -> 0");
    step([&] { api().GetFlags(record); }, "GetFlags -> 1");
    step([&] { api().SetLUID(-4); }, "SetLUID -4 -> 0");
    step([&] { api().GetActiveID(id, 8); }, "GetActiveID 8 -> 26");
    step([&] { api().GetLibVersion(&v[0], &v[1], &v[2]); }, "GetLibVersion -> 1");
    step([&] { api().SetDevTypeSrch(1); }, "SetDevTypeSrch 1 -> 1");
    step([&] { api().SetComSrchRange(1, 4); }, "SetComSrchRange 1 4 -> 1");
    step([&] { api().ComConnectPort(3, &version); }, "ComConnectPort 3 -> 1");
    // The eight-byte buffer is enough here, since "COM3" and its NUL take five bytes.
    step([&] { api().GetDevName(reinterpret_cast<char*>(id)); }, "GetDevName -> 3");
    // The connection is an RS-232 one by now, so this call succeeds without ending it. That is why
    // GetDevCnt still returns 1 after the log has been cleared.
    step([&] { api().USBDisconnect(); }, "USBDisconnect -> 1");
    QCOMPARE(sim.callNames().mid(0, 3), QStringList({"GetFlags", "GetLastLibErr", "USBConnect"}));
    sim.clearCalls();
    QCOMPARE(sim.calls(), QStringList());
    api().GetDevCnt();
    QCOMPARE(sim.calls(), QStringList({"GetDevCnt -> 1"}));
    api().VelconSim_SetFaults(""); // control functions are not logged
    api().VelconSim_PresentCard(0, 0, nullptr);
    QCOMPARE(sim.calls().size(), 1);
}

void TestReaderSim::callLogSurvivesReset() {
    SimulatorFixture sim;
    sim.startDemo();
    api().GetDevCnt();
    // A reset drops the connection, the copies and the last error, but the log goes on: the call
    // made before it is still the first line.
    QVERIFY(sim.reload());
    api().USBConnect(nullptr);
    QCOMPARE(sim.calls(), QStringList({"GetDevCnt -> 0", "USBConnect -> 0"}));
}

// ---- scenario errors -------------------------------------------------------------------

void TestReaderSim::malformedScenario_data() {
    QTest::addColumn<QString>("scenario");
    // The line where the fault is reported, counting comments and blank lines. A bad statement is
    // reported at its own line. What concerns a reader as a whole, such as a missing port or a
    // serial used twice, is reported at the line where that reader begins.
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    QTest::newRow("address too high") << "reader usb\naddress 200\n" << 2 << "address";
    QTest::newRow("library needs three") << "library 1 2\n" << 1 << "three numbers";
    QTest::newRow("short record") << "reader usb\nFlags 1 2 3\n" << 2 << "eight numbers";
    QTest::newRow("unknown statement") << "reader usb\n\nFlagz 0 0 0 0 0 0 0 0\n"
                                       << 3 << "unknown statement 'Flagz'";
    QTest::newRow("RS-232 without port") << "# readers\n\nreader rs232\naddress 1\nreader usb\n"
                                         << 3 << "no 'port'";
    QTest::newRow("RS-232 port twice") << "reader rs232\nport 3\nreader rs232\nport 3\n"
                                       << 3 << "COM3";
    QTest::newRow("outside a reader") << "library 1 2 3\naddress 1\n" << 2 << "outside a reader";
    QTest::newRow("serial twice") << "reader usb\nserial A\nserial B\n" << 3 << "'serial'";
    QTest::newRow("one serial, two readers") << "reader usb\nserial A\nreader usb\nserial A\n"
                                             << 3 << "a second reader with the serial A";
    // A reader without a serial is known by its position, counted from 0. The second reader is
    // therefore known as 1 and clashes with the serial 1 that the first one was given.
    QTest::newRow("a serial taken by a position") << "reader usb\nserial 1\nreader usb\n"
                                                  << 3 << "a second reader with the serial 1";
    QTest::newRow("USB with port") << "reader usb\nport 3\n" << 2 << "no COM port";
    QTest::newRow("version too big") << "reader usb\nversion 0x10000\n" << 2 << "version word";
    QTest::newRow("short card") << "reader usb\ncard 26 00 00\n" << 2 << "card";
    QTest::newRow("card byte") << "reader usb\ncard 26 00 00 00 00 02 5F 4C 3\n" << 2 << "'3'";
    QTest::newRow("card of 65 bits") << "reader usb\ncard 65 0 0 0 0 0 0 0 0\n" << 2 << "card";
    QTest::newRow("unknown fault function") << "reader usb\nfault Nope 1\n" << 2 << "Nope";
    QTest::newRow("reader type") << "reader serial\n" << 1 << "reader usb";
    QTest::newRow("address twice") << "reader usb\naddress 1\naddress 2\n" << 3 << "twice";
    // Fields are 16-bit: the decimal 40000 is above 32767 and refused, whereas the hexadecimal
    // 0xFFFF is accepted elsewhere in these tests and read as -1.
    QTest::newRow("field too big") << "reader usb\nFlags 0 0 0 0 0 0 0 40000\n" << 2 << "'40000'";
    QTest::newRow("factory record short") << "reader usb\nfactory LEDCtrl 1\n" << 2 << "eight";
    QTest::newRow("factory unknown") << "reader usb\nfactory Leds 1\n" << 2 << "LEDCtrl";
    // The carriage return belongs to the line end. It must neither become part of "address 1" nor
    // upset the line count.
    QTest::newRow("CR LF lines") << "reader usb\r\naddress 1\r\nbogus\r\n" << 3 << "bogus";
    // Numbers of 17 to 20 digits are refused as out of range, never wrapped round.
    QTest::newRow("address of 68 bits") << "reader usb\naddress 0x10000000000000005\n"
                                        << 2 << "address";
    // The low 64 bits of this number are 5, a valid address, so only a parser that notices the
    // overflow refuses it.
    QTest::newRow("address of 72 bits") << "reader usb\naddress 0x100000000000000005\n"
                                        << 2 << "address";
    QTest::newRow("address of 20 digits") << "reader usb\naddress 18446744073709551621\n"
                                          << 2 << "address";
    // This is 5 minus 2 to the power of 64: brought back into 64 bits it would give the valid
    // address 5 in spite of its sign.
    QTest::newRow("negative address of 20 digits") << "reader usb\naddress -18446744073709551611\n"
                                                   << 2 << "address";
    QTest::newRow("field of 68 bits") << "reader usb\nFlags 0 0 0 0x10000000000000001 0 0 0 0\n"
                                      << 2 << "0x10000000000000001";
    QTest::newRow("fault code of 68 bits") << "reader usb\n\nfault GetDID 0x10000000000000005\n"
                                           << 3 << "bad error code";
    QTest::newRow("library version of 17 digits") << "library 3 1 0x10000000000000000\n"
                                                  << 1 << "library version";
}

void TestReaderSim::malformedScenario() {
    QFETCH(QString, scenario);
    QFETCH(int, line);
    QFETCH(QString, reason);
    SimulatorFixture sim;
    QVERIFY(!sim.tryStart(scenario));
    const QString error = sim.loadError();
    // The message begins with the file path, the line number and a colon, in the form compilers
    // use, followed by the reason.
    QVERIFY2(error.startsWith(sim.scenarioPath() + ":" + QString::number(line) + ": "),
             qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // No readers: connecting fails visibly.
    int32_t version = 0;
    // Several rows contain a USB reader before the faulty line, yet none may be found. A refused
    // scenario is dropped as a whole, not kept up to the error.
    QCOMPARE(api().USBConnect(&version), int16_t(0));
    QCOMPARE(api().GetLastLibErr(), kNoDevice);
    // A good scenario afterwards clears the error.
    sim.startDemo();
    QCOMPARE(sim.loadError(), QString());
}

void TestReaderSim::malformedScenarioAtFirstLoad() {
    QTemporaryDir dir;
    const QString scenario = dir.filePath("bad.txt");
    QFile file(scenario);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# a reader\nreader usb\naddress x\n");
    file.close();
    // A separate process is needed to see the very first load, before any reset. The message then
    // goes to standard error as well as to VelconSim_LoadError, so a program that never asks for
    // it still shows it.
    const auto run = runProbe(probeEnvironment(scenario, dir.filePath("state")),
                              {"USBConnect", "GetLastLibErr", "VelconSim_LoadError"});
    // The probe ends with 0 even though its calls fail; the failures are in the printed lines. The
    // -1 after USBConnect is the version variable, which the call left untouched.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains(scenario + ":3: "), qPrintable(run.err));
    QCOMPARE(run.out.mid(0, 2), QStringList({"USBConnect -> 0 : -1", "GetLastLibErr -> 1048579"}));
    QVERIFY(run.out.value(2).startsWith("VelconSim_LoadError -> 1 : " + scenario + ":3: "));
}

void TestReaderSim::missingScenarioFile() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader());
    qputenv("VELCONSIM_SCENARIO", QFile::encodeName(sim.dir() + "/missing.txt"));
    // The variable is read again by a reload, so the change of path takes effect here. The readers
    // of the scenario loaded earlier must not remain: connecting fails afterwards.
    QVERIFY(!sim.reload());
    QVERIFY2(sim.loadError().contains("missing.txt"), qPrintable(sim.loadError()));
    QCOMPARE(usbConnect(), int16_t(0));
}

// A folder opens as a stream that reads as nothing: it must not pass for "nothing attached".
void TestReaderSim::folderAsScenarioFile() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader());
    qputenv("VELCONSIM_SCENARIO", QFile::encodeName(sim.dir()));
    QVERIFY(!sim.reload());
    QVERIFY2(sim.loadError().contains(sim.dir() + ": cannot read the scenario file"),
             qPrintable(sim.loadError()));
    QCOMPARE(usbConnect(), int16_t(0));
    QCOMPARE(api().GetLastLibErr(), kNoDevice);
}

void TestReaderSim::numbersAtTheirBounds_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("address");
    QTest::newRow("largest") << "address 127" << 127;
    QTest::newRow("hexadecimal") << "address 0x7F" << 127;
    // What is limited is the value, not the number of digits: 27 hexadecimal digits are fine as
    // long as they amount to 5. A leading zero in a decimal number does not make it octal either,
    // since the next row contains a 9.
    QTest::newRow("many leading zeros") << "address 0x000000000000000000000000005" << 5;
    QTest::newRow("decimal leading zeros") << "address 000000000000000000000000009" << 9;
    QTest::newRow("plus sign") << "address +3" << 3;
    QTest::newRow("minus zero") << "address -0" << 0;
}

void TestReaderSim::numbersAtTheirBounds() {
    QFETCH(QString, statement);
    QFETCH(int, address);
    SimulatorFixture sim;
    sim.start(QStringLiteral("reader usb\n") + statement + "\n");
    QCOMPARE(usbConnect(), int16_t(1));
    QCOMPARE(api().GetLUID(), int16_t(address));
}

// ---- persistence -----------------------------------------------------------------------

void TestReaderSim::persistenceAcrossProcesses() {
    QTemporaryDir dir;
    const QString scenario = dir.filePath("scenario.txt");
    const QString state = dir.filePath("reader.state");
    QFile file(scenario);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(twoUsbReaders().toUtf8());
    file.close();
    const auto env = probeEnvironment(scenario, state);

    // The first process changes one record and the address of reader 1 and ends. Whatever the
    // second process sees of this can only have come through the state file.
    const auto first = runProbe(env, {"USBConnect", "SetActDev 1", "ReadCfg",
                                      "SetTimeParms 60 1000 2500 5 6 0 0 3", "WriteCfg",
                                      "SetLUID 9", "GetTimeParms"});
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(first.out.value(4), QStringLiteral("WriteCfg -> 1"));
    QCOMPARE(first.out.value(5), QStringLiteral("SetLUID 9 -> 1"));
    QVERIFY(QFile::exists(state));

    const auto second =
        runProbe(env, {"USBConnect", "SetActDev 1", "ReadCfg", "GetTimeParms", "GetLUID",
                       "GetFlags", "SetActDev 0", "ReadCfg", "GetTimeParms", "GetLUID"});
    QCOMPARE(second.exitCode, 0);
    // Reader 1 shows the stored TimeParms and address 9 with its Flags from the scenario; reader 0
    // shows its scenario address 2 and demo TimeParms. Storing for one reader has thus neither
    // lost nor altered the rest.
    QCOMPARE(second.out,
             QStringList({"USBConnect -> 1 : 786", "SetActDev 1 -> 1", "ReadCfg -> 1",
                          "GetTimeParms -> 1 : 60 1000 2500 5 6 0 0 3", "GetLUID -> 9",
                          "GetFlags -> 1 : 0 1 0 0 0 0 0 0", "SetActDev 0 -> 1", "ReadCfg -> 1",
                          "GetTimeParms -> 1 : 50 900 2000 4 4 0 0 0", "GetLUID -> 2"}));
    // Nothing on standard error means that the state file was accepted; one that does not fit
    // produces a message there.
    QCOMPARE(second.err, QString());

    // The state file is plain text.
    QFile stored(state);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(stored.readAll());
    QVERIFY(text.contains("velconsim-state 1\n"));
    QVERIFY(text.contains("\nTimeParms 60 1000 2500 5 6 0 0 3\n"));
    QVERIFY(text.contains("\naddress 9\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left
}

void TestReaderSim::factoryResetPersists() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(4, 0x0561,
                                          SimulatorFixture::factoryRecord("LEDCtrl", {1, 1, 0})));
    connectAndReadAll();
    QCOMPARE(api().ResetFactoryDflts(), int16_t(1));
    QVERIFY(sim.reload()); // a new library over the same state file
    connectAndReadAll();
    // The factory line gives 1 1 0 and the other fields are 0. That this is found after a reload
    // shows that the reset itself stores its result, without a WriteCfg.
    QCOMPARE(get("LEDCtrl").record, Rec({1, 1, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(api().GetLUID(), int16_t(4));
}

void TestReaderSim::stateOfOtherReadersIgnored() {
    QTemporaryDir dir;
    const QString state = dir.filePath("reader.state");
    // The check inside returns from the lambda only, so a file that could not be written marks the
    // test as failed but does not stop it.
    const auto writeScenario = [&](const QString& name, const QString& text) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    };
    writeScenario("one.txt", SimulatorFixture::rs232Reader(3));
    // The reader known as 0 (its position) is a USB reader here, another reader.
    writeScenario("kind.txt", SimulatorFixture::usbReader() + SimulatorFixture::rs232Reader(3));
    writeScenario("port.txt", SimulatorFixture::rs232Reader(4));
    // The same reader with another one attached beside it keeps its memory.
    writeScenario("two.txt", SimulatorFixture::rs232Reader(3) + SimulatorFixture::usbReader());
    // Fills the state file with one reader, known as 0, of type RS-232 on COM3 and with address
    // 11. The runs that follow start from this file with different scenarios and store nothing
    // themselves, so they all meet the same content.
    const auto first = runProbe(probeEnvironment(dir.filePath("one.txt"), state),
                                {"SetDevTypeSrch 1", "ComConnectPort 3", "SetLUID 11"});
    QCOMPARE(first.out.value(2), QStringLiteral("SetLUID 11 -> 1"));
    const auto same = runProbe(probeEnvironment(dir.filePath("one.txt"), state),
                               {"SetDevTypeSrch 1", "ComConnectPort 3", "GetLUID"});
    QCOMPARE(same.out.value(2), QStringLiteral("GetLUID -> 11"));
    // In kind.txt position 0 is a USB reader, in port.txt it is an RS-232 reader on COM4. Either
    // way the stored entry describes another reader, so address 11 must not be handed on and a
    // message appears. The range 1 to 9 finds COM3 in one and COM4 in the other, which lets both
    // use one script.
    for (const char* other : {"kind.txt", "port.txt"}) {
        const auto run =
            runProbe(probeEnvironment(dir.filePath(other), state),
                     {"SetDevTypeSrch 1", "SetComSrchRange 1 9", "ComConnect", "GetLUID"});
        QCOMPARE(run.out.value(3), QStringLiteral("GetLUID -> 0"));
        QVERIFY2(run.err.contains("do not match"), qPrintable(run.err));
    }
    const auto beside = runProbe(probeEnvironment(dir.filePath("two.txt"), state),
                                 {"SetDevTypeSrch 1", "ComConnectPort 3", "GetLUID"});
    QCOMPARE(beside.out.value(2), QStringLiteral("GetLUID -> 11"));
    QCOMPARE(beside.err, QString());
    // A damaged state file is ignored as well.
    QFile damaged(state);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Flags has two fields where eight are needed. The line "address 11" before it is well formed,
    // but the file is ignored as a whole and the address falls back to 0.
    damaged.write("velconsim-state 1\nreader rs232 3\naddress 11\nFlags 1 2\n");
    damaged.close();
    const auto run = runProbe(probeEnvironment(dir.filePath("one.txt"), state),
                              {"SetDevTypeSrch 1", "ComConnectPort 3", "GetLUID"});
    QCOMPARE(run.out.value(2), QStringLiteral("GetLUID -> 0"));
    QVERIFY2(run.err.contains("ignored"), qPrintable(run.err));
}

void TestReaderSim::stateListingARecordTwiceIgnored_data() {
    QTest::addColumn<QString>("twice");
    QTest::newRow("a record") << "Flags 1 1 1 1 1 1 1 1";
    QTest::newRow("the address") << "address 9";
}

// A state file that gives one record two values is damaged: neither value can be trusted.
void TestReaderSim::stateListingARecordTwiceIgnored() {
    QFETCH(QString, twice);
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(1));
    connectAndReadAll();
    // Storing an address creates the state file, so that there is something to damage. The line
    // appended below then repeats an entry of the only reader in it.
    QCOMPARE(api().SetLUID(4), int16_t(1));
    QVERIFY(sim.hasStoredState());
    QFile file(sim.statePath());
    QVERIFY(file.open(QIODevice::Append));
    file.write(twice.toUtf8() + "\n");
    file.close();
    // A new process reads the damaged file from the beginning. The address must be the scenario's
    // 1, neither the stored 4 nor the appended 9.
    const auto run = runProbe(probeEnvironment(sim.scenarioPath(), sim.statePath()),
                              {"USBConnect", "GetLUID", "ReadCfg", "GetFlags"});
    QVERIFY2(run.err.contains("given twice"), qPrintable(run.err));
    QVERIFY2(run.err.contains("state file ignored"), qPrintable(run.err));
    QCOMPARE(run.out.value(1), QStringLiteral("GetLUID -> 1"));
}

void TestReaderSim::stateWriteFailure() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(1));
    // The folders in this path do not exist, so the state file cannot be created. Loading still
    // succeeds, because a missing state file merely means that nothing has been stored; the
    // failure comes with the first store.
    qputenv("VELCONSIM_STATE", QFile::encodeName(sim.dir() + "/no/such/folder/state"));
    QVERIFY(sim.reload());
    connectAndReadAll();
    QCOMPARE(set("Flags", {1, 1, 1, 1, 1, 1, 1, 1}), int16_t(1));
    QCOMPARE(api().WriteCfg(), int16_t(0));
    QCOMPARE(api().GetLastLibErr(), kStorageFailed);
    QCOMPARE(api().SetLUID(3), int16_t(0));
    QCOMPARE(api().GetLastLibErr(), kStorageFailed);
    // SetLUID takes effect only if it could be stored: the address is still the old one, so memory
    // and file cannot drift apart.
    QCOMPARE(api().GetLUID(), int16_t(1));
    QCOMPARE(api().ReadCfg(), int16_t(1)); // permanent memory unchanged
    QCOMPARE(get("Flags").record, demoRecord("Flags"));
}

void TestReaderSim::storesOfTwoProcessesKept_data() {
    QTest::addColumn<QStringList>("otherStore"); // the other process's calls after ReadCfg
    QTest::addColumn<int>("address");            // what reader 1 then holds
    QTest::addColumn<Rec>("flags");
    // The first row changes the record of the other reader and leaves its address 5, the second
    // changes the address and leaves its Flags. Between them both parts of a stored reader are
    // covered.
    QTest::newRow("WriteCfg") << QStringList{"SetFlags 1 1 1 1 0 0 0 0", "WriteCfg"} << 5
                              << Rec{1, 1, 1, 1, 0, 0, 0, 0};
    QTest::newRow("SetLUID") << QStringList{"SetLUID 9"} << 9 << Rec{0, 1, 0, 0, 0, 0, 0, 0};
}

// Two processes each configure a reader of their own: this one has read its reader before
// the other process stores to the other reader, and stores after it. Both stores stay, and
// this process sees the other one's as a real reader would.
void TestReaderSim::storesOfTwoProcessesKept() {
    QFETCH(QStringList, otherStore);
    QFETCH(int, address);
    QFETCH(Rec, flags);
    SimulatorFixture sim;
    sim.start(twoUsbReaders());
    connectAndReadAll();
    // Prepared before the other process runs and written after it. This process's view of reader 1
    // is out of date by then, and a WriteCfg that saved this view along with reader 0 would undo
    // the other store.
    QCOMPARE(set("Flags", {0, 0, 0, 0, 1, 1, 1, 1}), int16_t(1));

    const auto other = runProbe(probeEnvironment(sim.scenarioPath(), sim.statePath()),
                                QStringList{"USBConnect", "SetActDev 1", "ReadCfg"} + otherStore);
    // The last line belongs to the call that stores. If the probe printed nothing, value() gives
    // an empty string and the check fails with the probe's error text, not with an access outside
    // the list.
    QVERIFY2(other.out.value(other.out.size() - 1).endsWith(" -> 1"), qPrintable(other.err));

    QCOMPARE(api().WriteCfg(), int16_t(1));
    QCOMPARE(sim.storedRecord(0, "Flags"), (Rec{0, 0, 0, 0, 1, 1, 1, 1}));
    QCOMPARE(sim.storedAddress(1), address);
    QCOMPARE(sim.storedRecord(1, "Flags"), flags);

    QCOMPARE(api().SetActDev(1), int16_t(1));
    // ReadCfg goes back to the state file, not to what this process loaded at its start, and so
    // finds the other process's values in the same connection.
    QCOMPARE(api().ReadCfg(), int16_t(1));
    QCOMPARE(api().GetLUID(), int16_t(address));
    QCOMPARE(get("Flags").record, flags);
}

namespace {

// A scenario file replaced in one step, as a test or an editor that saves safely does.
void replaceScenario(const SimulatorFixture& sim, const QString& text) {
    // QSaveFile writes to a temporary file and puts it in place of the old one on commit, so a
    // connection sees either the old text or the new one and never a half-written file.
    QSaveFile file(sim.scenarioPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    QVERIFY(file.commit());
}

QString serialReader(const QString& serial, int address = 0) {
    return SimulatorFixture::usbReader(address, 0x0561, "serial " + serial + "\n");
}

// The addresses of the readers a connection lists, in its order.
QList<int> connectedAddresses() {
    QList<int> addresses;
    // No connection counts as no readers: the row in which all of them are removed expects this
    // empty list.
    if (usbConnect() != 1)
        return addresses;
    // Leaves the last reader active. Connecting is also what makes the library look at the
    // scenario file, so calling this function has an effect even when its result is ignored.
    for (int i = 0; i < api().GetDevCnt(); ++i) {
        api().SetActDev(int16_t(i));
        addresses << api().GetLUID();
    }
    return addresses;
}

} // namespace

void TestReaderSim::scenarioTakenAtNextConnect_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("later"); // each taken by a connection in turn
    QTest::addColumn<QList<int>>("addresses");
    // Reader B of the first scenario is given the address 9 before the changes.
    const QString a = serialReader("A", 1);
    const QString b = serialReader("B", 2);
    const QString c = serialReader("C", 3);
    // Reader A keeps its 1 and B its stored 9 although both have moved up one position; the serial
    // decides who is who, and the new reader C brings its own 3.
    QTest::newRow("one plugged in before") << a + b << QStringList{c + a + b} << QList{3, 1, 9};
    QTest::newRow("one removed") << a + b << QStringList{b} << QList{9};
    // B is absent for one connection and then returns with its 9. What a reader stored is kept
    // while it is away.
    QTest::newRow("removed and back") << a + b << QStringList{a, a + c + b} << QList{1, 3, 9};
    QTest::newRow("all removed") << a + b << QStringList{"# nothing attached\n"} << QList<int>{};
    // Without serials the first reader of the new file is the first of the old one.
    QTest::newRow("readers known by position")
        << SimulatorFixture::usbReader(1) + SimulatorFixture::usbReader(2)
        << QStringList{SimulatorFixture::usbReader(5) + SimulatorFixture::usbReader(7) +
                       SimulatorFixture::usbReader(6)}
        << QList{1, 9, 6};
}

// Readers come and go as the scenario file changes: each connection takes the file as it is
// then, and a reader that stays keeps what it stored.
void TestReaderSim::scenarioTakenAtNextConnect() {
    QFETCH(QString, first);
    QFETCH(QStringList, later);
    QFETCH(QList<int>, addresses);
    SimulatorFixture sim;
    sim.start(first);
    QCOMPARE(usbConnect(), int16_t(1));
    // The second reader of the first scenario, which is B in the rows with serials, gets the
    // address 9 that the expected lists contain.
    QCOMPARE(api().SetActDev(1), int16_t(1));
    QCOMPARE(api().SetLUID(9), int16_t(1));
    // Each text needs a connection of its own, otherwise the intermediate file, such as the one
    // without B, would be overwritten before the library had seen it.
    for (const QString& text : later) {
        replaceScenario(sim, text);
        connectedAddresses();
    }
    // In the row without serials the new file gives the addresses 5, 7 and 6. Positions 0 and 1
    // are known already and keep 1 and 9, so only the third reader takes its address from the
    // file. Connecting once more to the unchanged file gives the same list.
    QCOMPARE(connectedAddresses(), addresses);
    QCOMPARE(sim.loadError(), QString());
}

// A scenario file that cannot be used when a connection looks at it leaves no readers; the
// next connection after it is mended finds them again, RS-232 as well.
void TestReaderSim::refusedScenarioAtConnect() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::rs232Reader(3, 4));
    QCOMPARE(api().SetDevTypeSrch(1), int16_t(1));
    int32_t version = 0;
    QCOMPARE(api().ComConnectPort(3, &version), int16_t(1));
    // An RS-232 reader without a port is refused. No reset takes place in between: it is the next
    // attempt to connect that reads the file and finds the fault.
    replaceScenario(sim, "reader rs232\n");
    QCOMPARE(api().ComConnectPort(3, &version), int16_t(0));
    QCOMPARE(api().GetLastLibErr(), kNoDevice);
    QVERIFY2(sim.loadError().contains("no 'port'"), qPrintable(sim.loadError()));
    QCOMPARE(api().GetDevCnt(), int16_t(0)); // the earlier connection has ended
    replaceScenario(sim, SimulatorFixture::rs232Reader(3, 4) + SimulatorFixture::rs232Reader(5, 6));
    // The range leaves out COM3, so the search has to find the reader that was added on COM5, with
    // address 6. The search type set at the beginning is still in force; neither the refused file
    // nor the new one has cleared it.
    QCOMPARE(api().SetComSrchRange(4, 9), int16_t(1));
    QCOMPARE(api().ComConnect(&version), int16_t(1));
    QCOMPARE(api().GetLUID(), int16_t(6));
    QCOMPARE(sim.loadError(), QString());
}

// ---- shipped scenarios -----------------------------------------------------------------

void TestReaderSim::shippedScenariosLoad_data() {
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(TORMELIN_SOURCE_DIR "/readersim/scenarios"));
    // The documented examples, and whatever else the folder holds.
    QStringList files = {"demo.txt",          "two-usb-readers.txt",  "mixed-readers.txt",
                         "rs232-on-com3.txt", "faults.txt",           "old-reader-v2.txt",
                         "no-reader.txt",     "factory-defaults.txt", "quiet-mode-card.txt"};
    // The documented names are listed by hand so that a file which disappears still gets a row and
    // fails when it is opened. Files found in the folder beyond those are added, which covers a
    // new scenario without a change here.
    for (const auto& f : dir.entryList({"*.txt"}, QDir::Files)) {
        if (!files.contains(f))
            files.append(f);
    }
    for (const auto& f : files)
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

void TestReaderSim::shippedScenariosLoad() {
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    SimulatorFixture sim;
    // The text goes through the fixture, so a load error is reported with the parser's own
    // message.
    QVERIFY2(sim.tryStart(QString::fromUtf8(file.readAll())), qPrintable(sim.loadError()));
}

void TestReaderSim::demoScenarioFileMatchesBuiltIn() {
    // Everything a program can ask of the demo reader, as one text.
    const auto describe = [] {
        QStringList facts;
        int32_t version = 0;
        facts << QString::number(api().USBConnect(&version)) << QString::number(version);
        facts << QString::number(api().GetLUID()) << QString::number(api().ReadCfg());
        for (const auto& name : SimulatorFixture::recordNames()) {
            const auto r = get(name);
            facts << name + QString::number(r.result);
            for (int16_t v : r.record)
                facts << QString::number(v);
        }
        uint8_t id[8] = {};
        facts << QString::number(api().GetActiveID(id, 8))
              << QByteArray(reinterpret_cast<char*>(id), 8).toHex();
        int16_t v[3] = {};
        api().GetLibVersion(&v[0], &v[1], &v[2]);
        facts << QString::number(v[0]) << QString::number(v[1]) << QString::number(v[2]);
        // The reset comes last because it overwrites permanent memory. Reading the records again
        // afterwards compares the factory defaults too, which would otherwise remain unseen.
        facts << QString::number(api().ResetFactoryDflts()) << QString::number(api().ReadCfg());
        for (const auto& name : SimulatorFixture::recordNames()) {
            for (int16_t value : get(name).record)
                facts << QString::number(value);
        }
        return facts;
    };
    SimulatorFixture sim;
    sim.startDemo();
    const QStringList builtIn = describe();
    QFile file(QStringLiteral(TORMELIN_SOURCE_DIR "/readersim/scenarios/demo.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    sim.start(QString::fromUtf8(file.readAll()));
    QCOMPARE(describe(), builtIn);
}

void TestReaderSim::shippedScenariosBehaveAsDocumented_data() {
    // A script of calls as velconsim-probe takes them, and what it prints.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("expected");
    // The probe prints the result and, after a colon, what the call wrote. Versions are in
    // decimal: 786 is 0x0312, 1056 is 0x0420, 1377 is 0x0561 and 512 is 0x0200.
    QTest::newRow("two USB readers")
        << "two-usb-readers.txt"
        << QStringList{"USBConnect", "GetDevCnt", "GetLUID", "SetActDev 1", "GetLUID", "GetDID"}
        << QStringList{"USBConnect -> 1 : 786", "GetDevCnt -> 2", "GetLUID -> 2",
                       "SetActDev 1 -> 1",      "GetLUID -> 5",   "GetDID -> 1377"};
    QTest::newRow("mixed readers, USB")
        << "mixed-readers.txt" << QStringList{"USBConnect", "GetDevCnt", "SetActDev 1", "GetLUID"}
        << QStringList{"USBConnect -> 1 : 786", "GetDevCnt -> 2", "SetActDev 1 -> 1",
                       "GetLUID -> 5"};
    QTest::newRow("mixed readers, RS-232")
        << "mixed-readers.txt"
        << QStringList{"SetDevTypeSrch 1", "SetComSrchRange 1 4", "ComConnect", "GetDevName",
                       "GetDevCnt"}
        << QStringList{"SetDevTypeSrch 1 -> 1", "SetComSrchRange 1 4 -> 1",
                       "ComConnect -> 1 : 1056", "GetDevName -> 3 : COM3", "GetDevCnt -> 1"};
    QTest::newRow("RS-232 on COM3")
        << "rs232-on-com3.txt" << QStringList{"USBConnect", "SetDevTypeSrch 1", "ComConnectPort 3"}
        << QStringList{"USBConnect -> 0 : -1", "SetDevTypeSrch 1 -> 1",
                       "ComConnectPort 3 -> 1 : 1056"};
    // The active reader has version 0x0200 and a newer one stands beside it, so GetIDDispParms is
    // refused with 1048578. With the newer reader active the same call succeeds.
    QTest::newRow("old reader among several")
        << "old-reader-v2.txt"
        << QStringList{"USBConnect",  "ReadCfg", "GetIDDispParms", "GetLastLibErr",
                       "SetActDev 1", "ReadCfg", "GetIDDispParms"}
        << QStringList{"USBConnect -> 1 : 512",
                       "ReadCfg -> 1",
                       "GetIDDispParms -> 0 : 0 0 0 0 0 0 0 0",
                       "GetLastLibErr -> 1048578",
                       "SetActDev 1 -> 1",
                       "ReadCfg -> 1",
                       "GetIDDispParms -> 1 : 0 40 0 0 0 0 0 0"};
    // The second field of TimeParms shows the reset: 1500 in the initial memory, 900 afterwards.
    // The address 7 is kept.
    QTest::newRow("factory defaults")
        << "factory-defaults.txt"
        << QStringList{"USBConnect", "ReadCfg",      "GetTimeParms", "ResetFactoryDflts",
                       "ReadCfg",    "GetTimeParms", "GetFlags2",    "GetLUID"}
        << QStringList{"USBConnect -> 1 : 1377",
                       "ReadCfg -> 1",
                       "GetTimeParms -> 1 : 50 1500 2000 4 4 0 0 0",
                       "ResetFactoryDflts -> 1",
                       "ReadCfg -> 1",
                       "GetTimeParms -> 1 : 50 900 2000 4 4 0 0 0",
                       "GetFlags2 -> 1 : 0 0 0 0 0 1 0 0",
                       "GetLUID -> 7"};
    // The probe prints the card bytes highest first, as the scenario file writes them; the library
    // itself delivers them lowest first, as the activeId rows show for the same card.
    QTest::newRow("quiet mode card")
        << "quiet-mode-card.txt" << QStringList{"USBConnect", "GetActiveID"}
        << QStringList{"USBConnect -> 1 : 1377", "GetActiveID -> 35 : 00 00 00 04 12 34 56 78"};
    // The failing WriteCfg is followed by error 0, a failure without a code. The earlier 1048579
    // is no longer there either: a successful USBConnect and ReadCfg lie in between, and both
    // clear the error.
    QTest::newRow("faults") << "faults.txt"
                            << QStringList{"SetDevTypeSrch 1", "SetComSrchRange 1 4",
                                           "ComConnect",       "GetLastLibErr",
                                           "ComConnect",       "GetLastLibErr",
                                           "USBConnect",       "ReadCfg",
                                           "WriteCfg",         "GetLastLibErr"}
                            << QStringList{"SetDevTypeSrch 1 -> 1",  "SetComSrchRange 1 4 -> 1",
                                           "ComConnect -> 0 : -1",   "GetLastLibErr -> 1048579",
                                           "ComConnect -> 0 : -1",   "GetLastLibErr -> 1048579",
                                           "USBConnect -> 1 : 1377", "ReadCfg -> 1",
                                           "WriteCfg -> 0",          "GetLastLibErr -> 0"};
    QTest::newRow("no reader") << "no-reader.txt" << QStringList{"USBConnect", "GetLastLibErr"}
                               << QStringList{"USBConnect -> 0 : -1", "GetLastLibErr -> 1048579"};
}

void TestReaderSim::shippedScenariosBehaveAsDocumented() {
    QFETCH(QString, file);
    QFETCH(QStringList, script);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    // The state path lies in a fresh temporary folder, so the readers start with exactly what the
    // scenario file gives them and nothing is written beside the shipped files.
    const auto run = runProbe(
        probeEnvironment(TORMELIN_SOURCE_DIR "/readersim/scenarios/" + file, dir.filePath("state")),
        script);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
}

// ---- the last card ---------------------------------------------------------------------

void TestReaderSim::activeId_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("bytes"); // byte 0 first
    QTest::addColumn<int>("error");
    // The value the buffer is filled with beforehand. It is not zero, so that zero bytes written
    // for a short card can be told from bytes that were not written.
    const QByteArray untouched(8, '\xEE');
    // The scenario gives the number of bits and then eight bytes, highest first; the call returns
    // them lowest first. So 00 00 00 04 12 34 56 78 becomes 78 56 34 12 04 00 00 00.
    QTest::newRow("35 bits") << "card 35 00 00 00 04 12 34 56 78" << 8 << 35
                             << QByteArray::fromHex("7856341204000000") << 0;
    QTest::newRow("64 bits") << "card 64 FF EE DD CC BB AA 99 88" << 8 << 64
                             << QByteArray::fromHex("8899AABBCCDDEEFF") << 0;
    QTest::newRow("bigger buffer") << "card 26 00 00 00 00 02 5F 4C 31" << 9 << 26
                                   << QByteArray::fromHex("314C5F0200000000") << 0;
    // No card is not an error: the result is 0, the last error stays 0 and the buffer is left
    // alone. A buffer that is too small also gives 0, and only the error code tells the two apart.
    QTest::newRow("no card") << "card none" << 8 << 0 << untouched << 0;
    QTest::newRow("buffer too small")
        << "card 26 00 00 00 00 02 5F 4C 31" << 7 << 0 << untouched << kBadArgument;
}

void TestReaderSim::activeId() {
    QFETCH(QString, card);
    QFETCH(int, size);
    QFETCH(int, result);
    QFETCH(QByteArray, bytes);
    QFETCH(int, error);
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(0, 0x0561, card));
    QCOMPARE(usbConnect(), int16_t(1));
    // One byte longer than the call ever fills. The ninth byte must keep its value even in the row
    // that announces a size of 9.
    QByteArray buffer(9, '\xEE');
    QCOMPARE(api().GetActiveID(reinterpret_cast<uint8_t*>(buffer.data()), int16_t(size)),
             int16_t(result));
    QCOMPARE(buffer.left(8), bytes);
    QCOMPARE(buffer.at(8), '\xEE'); // never more than eight bytes
    QCOMPARE(api().GetLastLibErr(), error);
}

void TestReaderSim::presentCard() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(1) + SimulatorFixture::usbReader(2, 0x0561, "card none"));
    QCOMPARE(usbConnect(), int16_t(1));
    // Goes to the reader by its index and works while connected. The number takes 37 bits: 0x12
    // needs five and the four bytes after it 32. The bytes are then read back lowest first, as 90
    // 78 56 34 12.
    sim.presentCard(1, 37, 0x1234567890ULL);
    uint8_t id[8] = {};
    QCOMPARE(api().GetActiveID(id, 8), int16_t(26)); // reader 0 keeps its card
    QCOMPARE(api().SetActDev(1), int16_t(1));
    QCOMPARE(api().GetActiveID(id, 8), int16_t(37));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(id), 8), QByteArray::fromHex("9078563412000000"));
    // The control function refuses an index without a reader, more than 64 bits and a missing
    // number. With 0 bits the number is not needed, so null is accepted there and takes the card
    // away.
    QCOMPARE(api().VelconSim_PresentCard(2, 26, id), 0); // no third reader
    QCOMPARE(api().VelconSim_PresentCard(0, 65, id), 0);
    QCOMPARE(api().VelconSim_PresentCard(0, 26, nullptr), 0);
    QCOMPARE(api().VelconSim_PresentCard(1, 0, nullptr), 1);
    QCOMPARE(api().GetActiveID(id, 8), int16_t(0));
}

void TestReaderSim::devNameBuffer_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("USB") << SimulatorFixture::usbReader() << 0 << QByteArray("USB");
    QTest::newRow("COM1") << SimulatorFixture::rs232Reader(1) << 1 << QByteArray("COM1");
    QTest::newRow("COM255") << SimulatorFixture::rs232Reader(255) << 255 << QByteArray("COM255");
}

void TestReaderSim::devNameBuffer() {
    QFETCH(QString, scenario);
    QFETCH(int, port);
    QFETCH(QByteArray, name);
    SimulatorFixture sim;
    sim.start(scenario);
    int32_t version = 0;
    // Needed by the RS-232 rows. In the USB row it makes no difference: USBConnect works whatever
    // the search type is.
    QCOMPARE(api().SetDevTypeSrch(1), int16_t(1));
    QCOMPARE(port ? api().ComConnectPort(int16_t(port), &version) : api().USBConnect(&version),
             int16_t(1));
    char buffer[19];
    std::memset(buffer, 'x', sizeof buffer);
    QCOMPARE(api().GetDevName(buffer), int16_t(port));
    // One byte more than the name is compared, so the terminating NUL is part of the check.
    QCOMPARE(QByteArray(buffer, name.size() + 1), name + '\0');
    // The bytes after the NUL must still be x. For "COM255" the name and NUL take 7 of the 19
    // bytes, which leaves 18 minus 6, that is 12.
    QCOMPARE(QByteArray(buffer + name.size() + 1, 18 - name.size()),
             QByteArray(18 - name.size(), 'x')); // nothing written after the NUL
}

void TestReaderSim::libraryVersionFromScenario() {
    SimulatorFixture sim;
    // A library statement stands outside any reader and needs none. The version can be asked for
    // without a connection, so no connect call is made here.
    sim.start("library 1 2 10\n");
    int16_t v[3] = {};
    QCOMPARE(api().GetLibVersion(&v[0], &v[1], &v[2]), int16_t(1));
    QCOMPARE(QList<int16_t>({v[0], v[1], v[2]}), QList<int16_t>({1, 2, 10}));
}

void TestReaderSim::omittedReaderSettingsAreTheDemos() {
    SimulatorFixture sim;
    // Hexadecimal fields are taken as 16-bit patterns, so 0xFFFF and -1 give the same value.
    // Address, version, card and the other records are left out on purpose and must come from the
    // demo reader.
    sim.start("reader usb\nFlags 0x0001 -1 0xFFFF 0 0 0 0 0\n");
    int32_t version = 0;
    QCOMPARE(api().USBConnect(&version), int16_t(1));
    QCOMPARE(version, 0x0561);
    QCOMPARE(api().GetLUID(), int16_t(0));
    QCOMPARE(api().ReadCfg(), int16_t(1));
    QCOMPARE(get("Flags").record, Rec({1, -1, -1, 0, 0, 0, 0, 0}));
    QCOMPARE(get("TimeParms").record, demoRecord("TimeParms"));
    uint8_t id[8] = {};
    QCOMPARE(api().GetActiveID(id, 8), int16_t(26));
}

// Creates a QCoreApplication, so the tests run without a display. The moc output has to be
// included after it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestReaderSim)
#include "tst_readersim.moc"
