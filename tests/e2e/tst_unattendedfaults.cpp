// The unattended run with every reader-library call it makes failing once, one call at a
// time (the first, second, next-to-last and last call of each function): the program must
// end by itself, end with 0 only when the reader holds the file's configuration, say why
// otherwise, and leave the reader's permanent memory holding its old or the file's
// configuration, never part of each.
//
// With TORMELIN_FAULT_TABLE naming a file, each case appends a markdown row saying what
// the program did (scripts/fault-table.sh prints the whole table).
#include "hwgfile.h"
#include "unattendedrun.h"

#include <QMap>
#include <QtTest>

#include <set>

namespace {

using R = SimulatorFixture;
using Values = std::array<int16_t, 8>;

const QString kFaultCode = QStringLiteral("1048600");

// What the reader holds before the run; the file differs in several records.
const QMap<QString, Values>& readerRecords() {
    static const QMap<QString, Values> records{
        {"IDDispParms", {0, 41, 0, 0}},
        {"LEDCtrl", {1, 1, 0}},
        {"IDDispParms2", {1, 4}},
        {"IDDispParms3", {1, 30}},
        {"Flags2", {1, 0, 0, 0, 0, 1}},
        {"Flags3", {0, 0, 0, 0, 0, 1}},
        {"IDBitCnts", {1, 1, 16, 26}},
        {"Flags", {0, 0, 0, 1}},
        {"TimeParms", {50, 900, 2000, 4, 4}},
    };
    return records;
}

QString scenario() {
    QString body;
    for (auto it = readerRecords().cbegin(); it != readerRecords().cend(); ++it)
        body += R::record(it.key(), it.value());
    return R::usbReader(3, 0x0561, body);
}

struct Outcome {
    UnattendedRun run;
    QStringList calls;
    QByteArray state; // empty: nothing stored
    bool oldState = false;
};

bool holdsTheReadersOwnConfiguration(const SimulatorFixture& sim) {
    if (!sim.hasStoredState())
        return true;
    for (auto it = readerRecords().cbegin(); it != readerRecords().cend(); ++it)
        if (sim.storedRecord(0, it.key()) != it.value())
            return false;
    return sim.storedAddress(0) == 3;
}

Outcome runWithFaults(const QString& faults) {
    SimulatorFixture sim;
    sim.start(scenario());
    const QString file = sim.dir() + QStringLiteral("/reader.hwg");
    Outcome outcome;
    if (!writeHwgFile(file, hwgFile()))
        return outcome;
    outcome.run = runUnattended(sim, file, faults);
    outcome.calls = sim.calls();
    QFile state(sim.statePath());
    if (state.open(QIODevice::ReadOnly))
        outcome.state = state.readAll();
    outcome.oldState = holdsTheReadersOwnConfiguration(sim);
    return outcome;
}

const Outcome& baseline() {
    static const Outcome run = runWithFaults({});
    return run;
}

QStringList functionNames(const QStringList& calls) {
    QStringList names;
    for (const QString& call : calls)
        names << call.section(u' ', 0, 0);
    return names;
}

// Short form of what the program showed.
QString describeMessages(const QStringList& messages) {
    QStringList parts;
    for (const QString& message : messages) {
        const QString text = message.section(u'\t', 1);
        static const QRegularExpression errorBox(QStringLiteral("^An error >(.*) < was"));
        if (const auto match = errorBox.match(text); match.hasMatch())
            parts << QStringLiteral("error box \"%1\"").arg(match.captured(1));
        else
            parts << QStringLiteral("\"%1\"").arg(text.left(60));
    }
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

void appendRow(const QString& row) {
    const QString path = qEnvironmentVariable("TORMELIN_FAULT_TABLE");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(row.toUtf8() + '\n');
}

} // namespace

class TestUnattendedFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eachCallFailingOnce_data();
    void eachCallFailingOnce();
    void failedGetInTheComparisonIsNoMatch();
};

void TestUnattendedFaults::initTestCase() {
    const Outcome& success = baseline();
    QVERIFY2(success.run.finished, "the unattended run did not end by itself");
    QCOMPARE(success.run.exitCode, 0);
    QVERIFY2(success.run.messages.isEmpty(), qPrintable(success.run.messages.join(" | ")));
    QVERIFY(!success.state.isEmpty());
    QVERIFY2(!success.oldState, "the file does not differ from the reader");
}

void TestUnattendedFaults::eachCallFailingOnce_data() {
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("callNumber");
    const QStringList names = functionNames(baseline().calls);
    QStringList seen;
    for (const QString& function : names) {
        // The one call the library cannot fail; each function once.
        if (function == u"GetLastLibErr" || seen.contains(function))
            continue;
        seen << function;
        const int count = static_cast<int>(names.count(function));
        const std::set<int> numbers{1, std::min(2, count), std::max(1, count - 1), count};
        for (int number : numbers)
            QTest::addRow("%s #%d", qPrintable(function), number) << function << number;
    }
}

void TestUnattendedFaults::eachCallFailingOnce() {
    QFETCH(QString, function);
    QFETCH(int, callNumber);
    const Outcome failed =
        runWithFaults(QStringLiteral("%1:%2:%3:1").arg(function, kFaultCode).arg(callNumber));
    const bool newState = failed.state == baseline().state;
    const QString memory = failed.oldState && newState ? QStringLiteral("unchanged")
                           : failed.oldState           ? QStringLiteral("old")
                           : newState                  ? QStringLiteral("new")
                                                       : QStringLiteral("MIX");
    appendRow(QStringLiteral("| unattended run | %1 #%2 | %3 | exit status %4 | %5 | |")
                  .arg(function)
                  .arg(callNumber)
                  .arg(describeMessages(failed.run.messages),
                       failed.run.finished ? QString::number(failed.run.exitCode)
                                           : QStringLiteral("none: did not end"),
                       memory));

    QVERIFY2(failed.run.finished, "the unattended run did not end by itself");
    // The fault was met: the run went the same way as without it up to that call.
    int met = 0;
    for (const QString& call : failed.calls)
        if (call.section(u' ', 0, 0) == function && ++met == callNumber)
            QVERIFY2(call.endsWith(u"-> 0") || function == u"GetActDev" || function == u"GetLUID" ||
                         function == u"rf_GetDevType" || function == u"GetDevName",
                     qPrintable(call));
    QVERIFY2(met >= callNumber, "the failing call was never made");

    QVERIFY2(failed.oldState || newState, "permanent memory holds part of each configuration");
    if (failed.run.exitCode == 0) {
        QVERIFY2(newState, "ended with 0, but the reader does not hold the file's configuration");
        return;
    }
    // A run that did not configure the reader says why, and tells its caller.
    QVERIFY2(!failed.run.messages.isEmpty(), "ended without a word");
    QVERIFY2(failed.run.exitCode == 4 || failed.run.exitCode == 5,
             qPrintable(QString::number(failed.run.exitCode)));
}

// The reader holds the file's configuration but for one record, which the file has all
// zeros; the comparison cannot fetch that record. Its zeros must not pass for the reader's
// values: the run writes the record (or fails and says so), it never ends with 0 unwritten.
void TestUnattendedFaults::failedGetInTheComparisonIsNoMatch() {
    SimulatorFixture sim;
    sim.start(scenario());
    const QString file = sim.dir() + QStringLiteral("/reader.hwg");
    QVERIFY(writeHwgFile(file, hwgFile()));
    QCOMPARE(runUnattended(sim, file).exitCode, 0);
    QCOMPARE(sim.storedRecord(0, "IDDispParms"), (Values{0, 40, 0, 0}));
    QVERIFY(writeHwgFile(file, hwgFile({{2, "\"0\""}})));
    sim.clearCalls();
    const UnattendedRun run = runUnattended(sim, file, QStringLiteral("GetIDDispParms:4660:3:1"));
    QVERIFY2(run.finished, "the unattended run did not end by itself");
    QVERIFY(sim.calls().contains(QStringLiteral("GetIDDispParms -> 0")));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(sim.storedRecord(0, "IDDispParms"), (Values{0, 0, 0, 0}));
}

QTEST_GUILESS_MAIN(TestUnattendedFaults)
#include "tst_unattendedfaults.moc"
