// Binding the reader library by name: missing library, missing function, failing calls.
#include "reader/readerlibrary.h"
#include "support/simulator.h"

#include <QtTest>

class TestBinding : public QObject {
    Q_OBJECT
private slots:
    void missingLibraryFailsEveryCall();
    void missingFunctionFailsWithoutCode();
    void failingCallGivesItsCode();
    void successfulCallsReachTheSimulator();
    void environmentNamesAnotherFile();
};

void TestBinding::missingLibraryFailsEveryCall() {
    ReaderLibrary lib(QStringLiteral("/nonexistent/libVelconAPI.so"));
    qint32 version = 0;
    QCOMPARE(lib.USBConnect(version), 0);
    Record record;
    QCOMPARE(lib.GetFlags(record), 0);
    qint16 a = 0, b = 0, c = 0;
    QCOMPARE(lib.GetLibVersion(a, b, c), 0);
    QVERIFY(!lib.GetLastLibErr().has_value());
}

void TestBinding::missingFunctionFailsWithoutCode() {
    ReaderLibrary lib(QStringLiteral(TORMELIN_BIN_DIR "/libVelconPartial.so"));
    qint16 major = 0, minor = 0, revision = 0;
    QCOMPARE(lib.GetLibVersion(major, minor, revision), 1);
    QCOMPARE(major, 7);
    QCOMPARE(revision, 3);
    qint32 version = 0;
    QCOMPARE(lib.USBConnect(version), 0);
    QCOMPARE(lib.ReadCfg(), 0);
    QVERIFY(!lib.GetLastLibErr().has_value());
}

void TestBinding::failingCallGivesItsCode() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(3, 0x0312), QStringLiteral("USBConnect:4711:1:1"));
    ReaderLibrary lib;
    qint32 version = 0;
    QCOMPARE(lib.USBConnect(version), 0);
    QCOMPARE(lib.GetLastLibErr(), std::optional<qint32>(4711));
    // The fault covered one call only.
    QVERIFY(lib.USBConnect(version) != 0);
    QCOMPARE(version, 0x0312);
}

void TestBinding::successfulCallsReachTheSimulator() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(5, 0x0561));
    ReaderLibrary lib;
    qint32 version = 0;
    QVERIFY(lib.USBConnect(version));
    QVERIFY(lib.ReadCfg());
    QCOMPARE(lib.GetLUID(), 5);
    Record record;
    record.set(10, 1);
    QVERIFY(lib.SetFlags2(record));
    Record back;
    QVERIFY(lib.GetFlags2(back));
    QCOMPARE(back, record);
    QVERIFY(sim.calls().contains(QStringLiteral("SetFlags2 0 0 0 0 0 1 0 0 -> 1")));
}

void TestBinding::environmentNamesAnotherFile() {
    qputenv("TORMELIN_READER_LIBRARY", TORMELIN_BIN_DIR "/libVelconPartial.so");
    QCOMPARE(ReaderLibrary::configuredName(),
             QStringLiteral(TORMELIN_BIN_DIR "/libVelconPartial.so"));
    qunsetenv("TORMELIN_READER_LIBRARY");
    QCOMPARE(ReaderLibrary::configuredName(), QStringLiteral("VelconAPI"));
}

QTEST_GUILESS_MAIN(TestBinding)
#include "tst_binding.moc"
