// What a script and the reader see of a configuration run, kept as data: for each row (a
// scenario, a configuration file, injected faults) the real program's unattended run gives
// an exit status, messages, a call log and the reader's permanent memory; the window, after a
// Read and a load of the same file, saves a configuration file. The expected outcome of each
// row is in tests/e2e/characterization/ROW.txt; any change to what is seen fails the row.
//
// Run with TORMELIN_RECORD_CHARACTERIZATION=1 to write the files afresh (after a change that
// is meant to alter what is seen; the diff then shows exactly what changed).
#include "formfixture.h"
#include "hwgfile.h"
#include "model/formhost.h"
#include "model/messages.h"
#include "unattendedrun.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

using R = SimulatorFixture;

struct Row {
    const char* name;
    QString scenario; // empty: the demo reader, written out
    QByteArray file;
    QString faults;
};

QString sampleScenario(const QString& name) {
    QFile file(QStringLiteral(TORMELIN_SOURCE_DIR "/readersim/scenarios/") + name + ".txt");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QByteArray withoutLastLine(const QByteArray& file) {
    return file.left(file.lastIndexOf("\r\n", file.size() - 3) + 2);
}

QList<Row> rows() {
    const QByteArray plain = hwgFile();
    const QString rs232 =
        R::rs232Reader(3, 1, 0x0561, R::record("IDDispParms2", {0, 0, 0, 0, 13, 10, 0, 0}));
    QList<Row> list;
    for (const char* scenario :
         {"demo", "factory-defaults", "faults", "mixed-readers", "no-reader", "old-reader-v2",
          "quiet-mode-card", "rs232-on-com3", "two-usb-readers"})
        list << Row{scenario, sampleScenario(scenario), plain, {}};
    list << Row{"three leading and one trailing",
                {},
                hwgFile({{23, "\"3\""},
                         {24, "\"4\""},
                         {25, "\"5\""},
                         {26, "\"6\""},
                         {42, "\"1\""},
                         {43, "\"40\""}}),
                {}}
         << Row{"values past a field's length",
                {},
                hwgFile({{3, "\"123\""}, {4, "\"4567\""}, {5, "\"16\""}, {19, "\"123456\""}}),
                {}}
         << Row{"card-removed codes on USB", {}, hwgFile({{33, "\"13\""}, {34, "\"10\""}}), {}}
         << Row{"card-removed codes on RS-232", rs232, hwgFile({{33, "\"9\""}, {34, "\"27\""}}), {}}
         << Row{"refused: 46 lines", {}, withoutLastLine(plain), {}}
         << Row{"refused: time field", {}, hwgFile({{17, "\"5ms\""}}), {}}
         << Row{"refused: code past 16 bits", {}, hwgFile({{2, "\"70000\""}}), {}}
         << Row{"greyed and odd boxes",
                {},
                hwgFile({{9, "\"1\""}, {27, "2"}, {28, "x"}, {29, "1"}, {30, "2"}, {41, "1"}}),
                {}}
         << Row{"quiet mode on", {}, hwgFile({{16, "1"}, {11, "1"}}), {}}
         << Row{"new reader is equal", {}, hwgFile({{12, "1"}, {19, "\"900\""}}), {}};
    const QString reader3 = R::usbReader(3, 0x0561);
    for (const char* fault :
         {"USBConnect:1048600", "ReadCfg:1048600", "GetFlags:1048600", "GetDevCnt:1048600:2:1",
          "SetIDDispParms:1048600", "SetFlags2:1048600", "SetTimeParms:1048600", "WriteCfg:1048600",
          "WriteCfg:0", "SetActDev:1048600:2:1"})
        list << Row{fault, reader3, plain, QString::fromLatin1(fault)};
    return list;
}

QString fileName(const QString& row) {
    QString name = row;
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != u'-')
            c = u'_';
    return QStringLiteral(TORMELIN_SOURCE_DIR "/tests/e2e/characterization/") + name + ".txt";
}

QString scenarioOf(const Row& row) {
    return row.scenario.isEmpty() ? sampleScenario(QStringLiteral("demo")) : row.scenario;
}

QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// What a script and the reader see of an unattended run, the temporary folder named "<dir>".
QString unattendedOutcome(const SimulatorFixture& sim, bool finished, int exitCode,
                          const QStringList& messages) {
    QString text = QStringLiteral("== unattended run\nfinished %1, exit status %2\n")
                       .arg(finished)
                       .arg(exitCode);
    text += "-- messages\n" + messages.join(u'\n') + '\n';
    text += "-- calls\n" + sim.calls().join(u'\n') + '\n';
    text += "-- permanent memory\n" + readAll(sim.statePath());
    return text.replace(sim.dir(), "<dir>");
}

// The real program's unattended run on the row.
QString programRun(const Row& row) {
    SimulatorFixture sim;
    sim.start(scenarioOf(row));
    const QString file = sim.dir() + "/site.hwg";
    writeHwgFile(file, row.file);
    const UnattendedRun run = runUnattended(sim, file, row.faults);
    return unattendedOutcome(sim, run.finished, run.exitCode, run.messages);
}

// The same run on the form's model alone, in this process: no window, messages logged and
// answered with their defaults as the program's message log does.
QString modelRun(const Row& row) {
    SimulatorFixture sim;
    sim.start(scenarioOf(row), row.faults);
    const QString file = sim.dir() + "/site.hwg";
    writeHwgFile(file, row.file);
    const QString log = sim.dir() + "/messages.log";
    LoggedMessages messages(log);
    ReaderLibrary lib;
    FormModel model;
    FormHost host;
    Form form(model, lib, messages, host);
    form.startup.loadForm();
    const int exitCode = form.commandLine.configureUnattended(file);
    return unattendedOutcome(sim, true, exitCode, readAll(log).split(u'\n', Qt::SkipEmptyParts));
}

// The text a row gives: every part a person, a script or the reader sees, the temporary
// folder named "<dir>" so that runs compare.
QString outcome(const Row& row) {
    QString text = programRun(row);
    {
        FormFixture t;
        t.start(scenarioOf(row), row.faults);
        const QString file = t.dir() + "/site.hwg";
        writeHwgFile(file, row.file);
        t.ui().CheckCnct->setState(1);
        t.form().files.loadConfigData(file);
        t.form().files.save();
        text += "== window: connect, load, save\n-- messages\n";
        for (const ScriptedMessages::Shown& shown : t.dialogs.shown())
            text += shown.box.title + '\t' + shown.box.text + '\n';
        text += "-- Default.hwg\n" + readAll(t.dir() + "/Default.hwg");
        text.replace(t.dir(), "<dir>");
    }
    return text;
}

// Compared line by line, so that a failure names the first line that differs.
void compareLines(const QString& now, const QString& expected, const char* expectedName) {
    const QStringList nowLines = now.split(u'\n');
    const QStringList expectedLines = expected.split(u'\n');
    for (qsizetype i = 0; i < std::min(nowLines.size(), expectedLines.size()); ++i)
        QVERIFY2(nowLines[i] == expectedLines[i],
                 qPrintable(QStringLiteral("line %1: \"%2\", %3 \"%4\"")
                                .arg(i + 1)
                                .arg(nowLines[i], QLatin1String(expectedName), expectedLines[i])));
    QCOMPARE(nowLines.size(), expectedLines.size());
}

} // namespace

Q_DECLARE_METATYPE(Row)

class TestCharacterization : public QObject {
    Q_OBJECT
private slots:
    void rowGivesWhatItGave_data();
    void rowGivesWhatItGave();
    void modelAloneRunsAsTheProgram_data() { rowGivesWhatItGave_data(); }
    void modelAloneRunsAsTheProgram();
};

void TestCharacterization::rowGivesWhatItGave_data() {
    QTest::addColumn<Row>("row");
    for (const Row& row : rows())
        QTest::newRow(row.name) << row;
}

void TestCharacterization::rowGivesWhatItGave() {
    QFETCH(Row, row);
    const QString now = outcome(row);
    const QString path = fileName(QString::fromLatin1(row.name));
    if (qEnvironmentVariableIntValue("TORMELIN_RECORD_CHARACTERIZATION") == 1) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(now.toLatin1());
        return;
    }
    const QString expected = readAll(path);
    QVERIFY2(!expected.isEmpty(), qPrintable("no recorded outcome: " + path));
    compareLines(now, expected, "recorded");
}

// The differential row: the window's unattended run and the model alone, on the same row.
void TestCharacterization::modelAloneRunsAsTheProgram() {
    QFETCH(Row, row);
    compareLines(modelRun(row), programRun(row), "the program's");
}

QTEST_MAIN(TestCharacterization)
#include "tst_characterization.moc"
