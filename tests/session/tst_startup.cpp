// The start: the search range read from its file, and the failure report of library calls.
#include "modelfixture.h"
#include "oddfiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void searchRangeFromFile_data();
    void searchRangeFromFile();
    void failingLibraryVersionIsReported();
    void missingLibraryReportsWithoutCode();
    void codeZeroOnlyRewritesStatus();
    void multipleReadersHintComesFirst();
    void pendingErrorShowsAtNextOk();
};

void TestStartup::searchRangeFromFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("3 and 7") << QByteArray("3\r\n7\r\n") << "3"
                             << "7";
    QTest::newRow("no file keeps 1 and 4") << QByteArray() << "1"
                                           << "4";
    QTest::newRow("numeric values") << QByteArray(" 2x\r\n&H0A\r\n") << "2"
                                    << "10";
    QTest::newRow("one line only") << QByteArray("5\r\n") << "5"
                                   << "4";
    QTest::newRow("lines after the second") << paddedTo("3\r\n7\r\n", 1024 * 1024) << "3"
                                            << "7";
    // Not a file the program reads: the start neither blocks nor fills its memory.
    QTest::newRow("over 1 MiB") << paddedTo("3\r\n7\r\n", 1024 * 1024 + 1) << "1"
                                << "4";
    QTest::newRow("a named pipe") << QByteArray("<fifo>") << "1"
                                  << "4";
    QTest::newRow("an endless device") << QByteArray("<zero>") << "1"
                                       << "4";
    QTest::newRow("a folder") << QByteArray("<folder>") << "1"
                              << "4";
}

void TestStartup::searchRangeFromFile() {
    QFETCH(QByteArray, content);
    QFETCH(QString, first);
    QFETCH(QString, last);
    ModelFixture t;
    const QString path = t.sim.dir() + "/ComSpecPort.txt";
    std::unique_ptr<FifoWatch> fifo;
    if (content == "<fifo>") {
        fifo = std::make_unique<FifoWatch>(path);
    } else if (content == "<zero>") {
        QVERIFY(linkToEndlessDevice(path));
    } else if (content == "<folder>") {
        QVERIFY(QDir(t.sim.dir()).mkdir("ComSpecPort.txt"));
    } else if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    t.start();
    if (fifo)
        QVERIFY2(!fifo->opened(), "the pipe was opened: without a writer that blocks");
    QCOMPARE(t.model->ComMin->text(), first);
    QCOMPARE(t.model->ComMax->text(), last);
}

void TestStartup::failingLibraryVersionIsReported() {
    ModelFixture t;
    t.start(SimulatorFixture::usbReader(), QStringLiteral("GetLibVersion:1048580"));
    QCOMPARE(t.model->LastErr->text(), QStringLiteral("GetLibVersion 1048580"));
    QCOMPARE(t.model->Text3->text(), QString());
    QCOMPARE(t.messages.shown().size(), 1);
    const Messages::Box& box = t.messages.shown().first().box;
    QCOMPARE(box.title, QStringLiteral("Velcon USB Device Error"));
    QCOMPARE(box.text, QStringLiteral("An error >GetLibVersion 1048580 < was encountered.  Do you "
                                      "want to continue ?"));
    QCOMPARE(box.icon, Messages::Icon::Critical);
    QCOMPARE(box.buttons, Messages::Ok | Messages::Cancel);
    QCOMPARE(box.defaultButton, Messages::Cancel);
}

void TestStartup::missingLibraryReportsWithoutCode() {
    qputenv("TORMELIN_READER_LIBRARY", "/nonexistent/libVelconAPI.so");
    ModelFixture t;
    t.start();
    qunsetenv("TORMELIN_READER_LIBRARY");
    QCOMPARE(t.model->LastErr->text(), QStringLiteral("GetLibVersion "));
    QVERIFY(t.messages.shown().isEmpty());
}

void TestStartup::codeZeroOnlyRewritesStatus() {
    ModelFixture t;
    t.start();
    t.form->errors.report(QStringLiteral("ReadCfg"));
    QCOMPARE(t.model->LastErr->text(), QStringLiteral("ReadCfg 0"));
    QVERIFY(t.messages.shown().isEmpty());
}

void TestStartup::multipleReadersHintComesFirst() {
    ModelFixture t;
    t.start(SimulatorFixture::usbReader(), QStringLiteral("GetLibVersion:1048578"));
    t.messages.clear();
    t.form->errors.report(QStringLiteral("GetIDDispParms"));
    QCOMPARE(t.messages.shown().size(), 2);
    const Messages::Box hint = t.messages.shown().at(0).box;
    QCOMPARE(hint.text,
             QStringLiteral(" There was an error, you may have attached multiple readers "
                            "- Hint: ALL readers must be version > 2.0"));
    QCOMPARE(hint.title, QStringLiteral("Velcon Configuration Utility"));
    QCOMPARE(hint.buttons, Messages::Ok);
    QCOMPARE(t.messages.shown().at(1).box.title, QStringLiteral("Velcon USB Device Error"));
    // Another reason with the same code shows only the error box.
    t.messages.clear();
    t.form->errors.report(QStringLiteral("GetFlags"));
    QCOMPARE(t.messages.titles(), QStringList{"Velcon USB Device Error"});
}

void TestStartup::pendingErrorShowsAtNextOk() {
    ModelFixture t;
    t.start(SimulatorFixture::usbReader(), QStringLiteral("GetLibVersion:1048581"));
    t.messages.clear();
    t.form->errors.report(QStringLiteral("Ok"));
    QCOMPARE(t.model->LastErr->text(), QStringLiteral("Ok 1048581"));
    QCOMPARE(t.messages.titles(), QStringList{"Velcon USB Device Error"});
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
