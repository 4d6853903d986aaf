// The COM map: which device a COM number opens, from the environment, the technician's map
// file or the older settings group; and that the program never writes the map file, so that
// its comments outlive the program's runs.
#include "cardtests/comports.h"
#include "formfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

constexpr int kArrivalTimeout = 20000; // ms; every wait for the line is bounded

QSettings programSettings() {
    return QSettings(QStringLiteral("Velcon"), QStringLiteral("Velcon Configuration Utility"));
}

// The map file as a technician writes it by hand.
const QByteArray kHandWrittenHead = "; COM ports of the packing line, site A\n"
                                    "# ask Jo before changing these\n"
                                    "[ComPorts]\n"
                                    "; COM3 was the blue adapter until May\n"
                                    "# COM3=/dev/ttyUSB7\n";

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot read>");
}

// A pseudo-terminal: the program opens its terminal end as a COM port; what the test
// writes at the other end arrives there.
class PseudoTerminal {
public:
    PseudoTerminal() {
        fd_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (fd_ >= 0 && (::grantpt(fd_) != 0 || ::unlockpt(fd_) != 0)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~PseudoTerminal() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    QString terminalEnd() const { return QString::fromLocal8Bit(::ptsname(fd_)); }
    bool send(const QByteArray& bytes) {
        return ::write(fd_, bytes.constData(), bytes.size()) == bytes.size();
    }

private:
    int fd_ = -1;
};

// Leaves no map behind for the next test.
void removeMaps() {
    QFile::remove(comports::mapFile());
    programSettings().remove(QStringLiteral("ComPorts"));
    qunsetenv(comports::environmentVariable());
}

} // namespace

class TestComPorts : public QObject {
    Q_OBJECT
private slots:
    void init() { removeMaps(); }
    void cleanup() { removeMaps(); }
    void mapFileIsBesideTheSettings();
    void deviceOfNumber_data();
    void deviceOfNumber();
    void handWrittenMapKeepsItsComments();
};

void TestComPorts::mapFileIsBesideTheSettings() {
    QCOMPARE(comports::mapFile(),
             QFileInfo(programSettings().fileName()).dir().filePath("ComPorts.conf"));
}

void TestComPorts::deviceOfNumber_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QByteArray>("mapFile"); // null: no map file
    QTest::addColumn<QString>("setting");    // COM3 in the settings' group; empty: none
    QTest::addColumn<QString>("device");

    const QByteArray map = kHandWrittenHead + "COM3=/dev/ttyUSB0\n"
                                              "COM4 = /dev/serial/by-id/usb-FTDI-if00-port0\n";
    QTest::newRow("map file") << 3 << "" << map << ""
                              << "/dev/ttyUSB0";
    QTest::newRow("map file, blanks around the sign") << 4 << "" << map << ""
                                                      << "/dev/serial/by-id/usb-FTDI-if00-port0";
    QTest::newRow("map file before the settings") << 3 << "" << map << "/dev/ttyACM0"
                                                  << "/dev/ttyUSB0";
    QTest::newRow("environment before the map file") << 3 << "COM3=/dev/pts/9" << map << ""
                                                     << "/dev/pts/9";
    QTest::newRow("a number the map file lacks: the settings")
        << 3 << "" << kHandWrittenHead + "COM4=/dev/ttyUSB0\n"
        << "/dev/ttyACM0"
        << "/dev/ttyACM0";
    QTest::newRow("a commented-out line maps nothing") << 3 << "" << kHandWrittenHead << ""
                                                       << "/dev/ttyS2";
    QTest::newRow("no map file: the settings") << 3 << "" << QByteArray() << "/dev/ttyACM0"
                                               << "/dev/ttyACM0";
    QTest::newRow("no map at all") << 3 << "" << QByteArray() << ""
                                   << "/dev/ttyS2";
}

void TestComPorts::deviceOfNumber() {
    QFETCH(int, number);
    QFETCH(QString, environment);
    QFETCH(QByteArray, mapFile);
    QFETCH(QString, setting);
    if (!mapFile.isNull())
        QVERIFY(writeFile(comports::mapFile(), mapFile));
    if (!setting.isEmpty())
        programSettings().setValue(QStringLiteral("ComPorts/COM3"), setting);
    if (!environment.isEmpty())
        qputenv(comports::environmentVariable(), environment.toLocal8Bit());
    QTEST(comports::device(number), "device");
}

// The window's RS-232 test opens the port the hand-written map names; leaving writes the
// settings file again, and the map file keeps every byte, comments included.
void TestComPorts::handWrittenMapKeepsItsComments() {
    programSettings().remove(QStringLiteral("Settings"));
    PseudoTerminal line;
    QVERIFY(line.isOpen());
    const QByteArray map = kHandWrittenHead + "COM3=" + line.terminalEnd().toLocal8Bit() + "\n";
    QVERIFY(writeFile(comports::mapFile(), map));
    FormFixture t;
    t.start();
    QVERIFY(t.person().show());
    Ui::frmMain& ui = t.ui();
    QVERIFY(t.person().typeText(ui.CPort, QStringLiteral("3")));
    QVERIFY(t.person().clickButton(ui.Test232));
    QVERIFY(line.send("card\r"));
    QTRY_COMPARE_WITH_TIMEOUT(ui.Text7->text(), QStringLiteral("card\r"), kArrivalTimeout);
    QVERIFY(t.person().clickButton(ui.Test232));
    QVERIFY(t.person().clickButton(ui.CancelButton));
    QVERIFY(!t.window->isVisible());
    t.window.reset();

    QVERIFY(programSettings().contains(QStringLiteral("Settings/MainWidth")));
    QCOMPARE(readFile(comports::mapFile()), map);
    QVERIFY2(t.dialogs.shown().isEmpty(), qPrintable(t.dialogs.texts().join(" | ")));
}

QTEST_MAIN(TestComPorts)
#include "tst_comports.moc"
