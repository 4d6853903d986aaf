// The command line and the unattended run, in process: the argument rules, and the exit
// status that tells a script how the run went.
#include "commandlinesupport.h"
#include "e2e/hwgfile.h"
#include "modelfixture.h"
#include "oddfiles.h"

#include <QtTest>

namespace {

using Status = CommandLine::ExitStatus;

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void arguments_data();
    void arguments();
    void listHasAtMostMaxArgs();
    void activateWithoutArgumentDoesNothing();
    void twoArgumentsEndWithoutConnecting();
    void statuses_data();
    void statuses();
    void equalFileIsNotWrittenAgain();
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
    ModelFixture t;
    t.start(plainReader(), {}, given);
    Ends ends;
    ends.watch(*t.form);
    QString a = QStringLiteral("previous");
    t.form->commandLine.collectArguments(a, 2);
    QCOMPARE(a, single);
    QCOMPARE(t.messages.texts(), wrongNumber
                                     ? QStringList{"Wrong number of arguments, only 1 accepted"}
                                     : QStringList{});
    QCOMPARE(ends.statuses, wrongNumber ? QList<int>{Status::WrongArguments} : QList<int>{});
}

void TestCommandLine::listHasAtMostMaxArgs() {
    ModelFixture t;
    t.start(plainReader(), {}, {"a", "b", "c", "d"});
    Ends ends;
    ends.watch(*t.form);
    QString a;
    QCOMPARE(t.form->commandLine.collectArguments(a, 2), (QStringList{"", "a", "b"}));
    QCOMPARE(t.form->commandLine.collectArguments(a), (QStringList{"", "a", "b", "c", "d"}));
}

void TestCommandLine::activateWithoutArgumentDoesNothing() {
    ModelFixture t;
    t.start(plainReader());
    Ends ends;
    ends.watch(*t.form);
    t.form->commandLine.windowActivated();
    t.form->commandLine.windowActivated();
    QVERIFY(ends.statuses.isEmpty());
    QVERIFY(!t.model->CheckCnct->isChecked());
    QVERIFY(t.messages.shown().isEmpty());
}

void TestCommandLine::twoArgumentsEndWithoutConnecting() {
    ModelFixture t;
    t.start(plainReader(), {}, {"my", "reader.hwg"});
    Ends ends;
    ends.watch(*t.form);
    t.sim.clearCalls();
    t.form->commandLine.windowActivated();
    QCOMPARE(ends.statuses, QList<int>{Status::WrongArguments});
    QCOMPARE(t.messages.texts(), QStringList{"Wrong number of arguments, only 1 accepted"});
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("USBConnect")));
    t.form->commandLine.windowActivated();
    QCOMPARE(ends.statuses.size(), 1);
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
    ModelFixture t;
    const QString path = t.sim.dir() + "/" + (file == "hwg" ? "reader" : file) + ".hwg";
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
        t.messages.answerNext(Messages::Ok);
    QCOMPARE(int(t.form->commandLine.configureUnattended(path)), status);
    if (fifo)
        QVERIFY2(!fifo->opened(), "the pipe was opened: without a writer that blocks");
    if (lastMessage.isEmpty())
        QVERIFY(t.messages.shown().isEmpty());
    else
        QVERIFY2(t.messages.texts().last().contains(lastMessage),
                 qPrintable(t.messages.texts().join(" | ")));
    if (status != Status::Configured)
        QVERIFY(!t.sim.hasStoredState());
}

void TestCommandLine::equalFileIsNotWrittenAgain() {
    ModelFixture t;
    t.start(plainReader());
    t.connectUsb();
    t.form->files.save();
    t.model->CheckCnct->setState(0);
    t.sim.clearCalls();
    QCOMPARE(t.form->commandLine.configureUnattended(t.sim.dir() + "/Default.hwg"),
             Status::Configured);
    QVERIFY(t.sim.callNames().contains(QStringLiteral("ReadCfg")));
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("WriteCfg")));
}

// Card-removed characters in the file mean nothing to a USB reader: the run writes the
// file and ends without waiting at any message.
void TestCommandLine::fileWithCardRemovedCodesOnUsbReader() {
    ModelFixture t;
    const QString file = t.sim.dir() + "/removed.hwg";
    QVERIFY(writeHwgFile(file, hwgFile({{33, "\"13\""}, {34, "\"10\""}})));
    t.start(plainReader());
    QCOMPARE(t.form->commandLine.configureUnattended(file), Status::Configured);
    QVERIFY2(t.messages.shown().isEmpty(), qPrintable(t.messages.texts().join(" | ")));
    QCOMPARE(t.sim.storedRecord(0, "TimeParms")[1], 1234);
    QCOMPARE(t.sim.storedRecord(0, "IDDispParms2")[4], 13);
    QCOMPARE(t.sim.storedRecord(0, "IDDispParms2")[5], 10);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
