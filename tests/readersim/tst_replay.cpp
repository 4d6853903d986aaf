// Recordings the simulator cannot play back: each refused at load with the file, the line and
// the reason, and every call then failing rather than answering from a scenario.
#include "reader/readerlibrary.h"
#include "support/simulator.h"

#include <QFile>
#include <QTest>

namespace {

constexpr qint32 kReplayRefused = 0x10000C;

const QByteArray kHeader = R"({"recording": 1, "program": "tormelinctl", "version": "1.0.0",)"
                           R"( "library": "libVelconAPI.so", "library_version": [3, 1, 0],)"
                           R"( "started": "2026-01-01T00:00:00Z", "cards": "redacted"})"
                           "\n";

QByteArray callLine(const QByteArray& call, const QByteArray& in = "{}",
                    const QByteArray& out = "{}", const QByteArray& ret = "1") {
    return R"({"n": 1, "t_ms": 0, "call": ")" + call + R"(", "in": )" + in + R"(, "out": )" + out +
           R"(, "ret": )" + ret + "}\n";
}

} // namespace

class TestReplay : public QObject {
    Q_OBJECT

private slots:
    void malformedRecordingIsRefused_data();
    void malformedRecordingIsRefused();
    void goodRecordingAnswersItsCalls();
    void cleanup();
};

void TestReplay::cleanup() {
    qunsetenv("VELCONSIM_REPLAY");
    qunsetenv("VELCONSIM_REPLAY_MODE");
}

void TestReplay::malformedRecordingIsRefused_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("reason"); // after "path:"
    QTest::newRow("not JSON lines") << QByteArray("GetDevCnt -> 1\n") << ""
                                    << "1: not a recording (JSON lines)";
    QTest::newRow("empty file") << QByteArray() << ""
                                << "1: no recording header";
    QTest::newRow("no header") << callLine("GetDevCnt") << ""
                               << "1: no recording header";
    QTest::newRow("unknown version")
        << QByteArray(R"({"recording": 2, "program": "tormelinctl"})") << ""
        << "1: unknown recording version 2";
    QTest::newRow("a line cut short")
        << kHeader + callLine("GetDevCnt") + R"({"n": 2, "t_ms": 5, "call": "GetD)"
        << ""
        << "3: cannot read the line";
    QTest::newRow("unknown call") << kHeader + callLine("GetCardHolder") << ""
                                  << "2: unknown call \"GetCardHolder\"";
    QTest::newRow("record of seven numbers")
        << kHeader + callLine("SetFlags", R"({"record": [0, 0, 0, 1, 0, 0, 0]})") << ""
        << "2: in.record is not a record of eight 16-bit numbers";
    QTest::newRow("input out of range")
        << kHeader + callLine("SetActDev", R"({"index": 70000})") << ""
        << "2: in.index is not a 16-bit number";
    QTest::newRow("buffer not hexadecimal")
        << kHeader + callLine("GetActiveID", R"({"size": 8})", R"({"idBytes": "zz00000000000000"})")
        << ""
        << "2: out.idBytes is not 8 bytes in hexadecimal";
    QTest::newRow("no result") << kHeader + QByteArray(R"({"n": 1, "call": "ReadCfg", "in": {},)"
                                                       R"( "out": {}})")
                               << ""
                               << "2: \"ret\" is not a 16-bit number";
}

void TestReplay::malformedRecordingIsRefused() {
    QFETCH(QByteArray, content);
    QFETCH(QString, mode);
    QFETCH(QString, reason);
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(2));
    const QString path = sim.dir() + "/bad.jsonl";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    qputenv("VELCONSIM_REPLAY", QFile::encodeName(path));
    QVERIFY(!sim.reload());
    QVERIFY2(sim.loadError().startsWith(path + u':' + reason), qPrintable(sim.loadError()));
    // Every call fails, also those that need no reader, and says why.
    ReaderLibrary lib;
    qint16 major = 0, minor = 0, revision = 0;
    QCOMPARE(lib.GetLibVersion(major, minor, revision), qint16(0));
    qint32 version = 0;
    QCOMPARE(lib.USBConnect(version), qint16(0));
    QCOMPARE(lib.GetLastLibErr(), std::optional<qint32>(kReplayRefused));
    QVERIFY(!sim.hasStoredState());
}

// The same loader takes a good recording: each call gets its recorded result and outputs,
// and the last error the recording gave.
void TestReplay::goodRecordingAnswersItsCalls() {
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(2));
    const QString path = sim.dir() + "/good.jsonl";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kHeader + callLine("USBConnect", "{}", R"({"versionWord": 4660})") +
               callLine("GetFlags", "{}", R"({"record": [1, -2, 3, 4, 5, 6, 7, 32767]})") +
               callLine("GetDevName", "{}",
                        R"({"buffer": "434f4d37)" + QByteArray(30, '0') + R"("})", "7") +
               callLine("WriteCfg", "{}", "{}", "0") + callLine("GetLastLibErr", "{}", "{}", "-5"));
    file.close();
    qputenv("VELCONSIM_REPLAY", QFile::encodeName(path));
    QVERIFY2(sim.reload(), qPrintable(sim.loadError()));
    ReaderLibrary lib;
    qint32 version = 0;
    QCOMPARE(lib.USBConnect(version), qint16(1));
    QCOMPARE(version, 4660);
    Record record{};
    QCOMPARE(lib.GetFlags(record), qint16(1));
    QCOMPARE(record.fields(), (std::array<qint16, 8>{1, -2, 3, 4, 5, 6, 7, 32767}));
    QByteArray name;
    QCOMPARE(lib.GetDevName(name), qint16(7));
    QCOMPARE(name.left(5), QByteArray("COM7\0", 5));
    QCOMPARE(lib.WriteCfg(), qint16(0));
    QCOMPARE(lib.GetLastLibErr(), std::optional<qint32>(-5));
    QVERIFY(!sim.hasStoredState());
}

QTEST_GUILESS_MAIN(TestReplay)
#include "tst_replay.moc"
