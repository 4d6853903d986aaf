// The COM map: which device a COM number opens, from the environment, the technician's map
// file or the older settings group.
#include "comportmaps.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

class TestComPorts : public QObject {
    Q_OBJECT
private slots:
    void init() { removeMaps(); }
    void cleanup() { removeMaps(); }
    void mapFileIsBesideTheSettings();
    void deviceOfNumber_data();
    void deviceOfNumber();
    void comPortDevice_data();
    void comPortDevice();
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

void TestComPorts::comPortDevice_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("setting"); // for COM3
    QTest::addColumn<QString>("device");
    QTest::newRow("COM1") << 1 << ""
                          << ""
                          << "/dev/ttyS0";
    QTest::newRow("COM3") << 3 << ""
                          << ""
                          << "/dev/ttyS2";
    QTest::newRow("COM0 names no port") << 0 << ""
                                        << ""
                                        << "";
    QTest::newRow("negative names no port") << -2 << "COM-2=/dev/x"
                                            << ""
                                            << "";
    QTest::newRow("setting") << 3 << ""
                             << "/dev/ttyUSB0"
                             << "/dev/ttyUSB0";
    QTest::newRow("setting of another number") << 4 << ""
                                               << "/dev/ttyUSB0"
                                               << "/dev/ttyS3";
    QTest::newRow("environment before setting") << 3 << "COM3=/dev/pts/9"
                                                << "/dev/ttyUSB0"
                                                << "/dev/pts/9";
    QTest::newRow("environment list, any case, blanks")
        << 7 << "com3=/dev/a; COM7 = /dev/serial/by-id/usb-FTDI-if00-port0 ;"
        << ""
        << "/dev/serial/by-id/usb-FTDI-if00-port0";
    QTest::newRow("environment without this number") << 3 << "COM33=/dev/pts/1;junk"
                                                     << "/dev/ttyUSB1"
                                                     << "/dev/ttyUSB1";
}

void TestComPorts::comPortDevice() {
    QFETCH(int, number);
    QFETCH(QString, environment);
    QFETCH(QString, setting);
    {
        QSettings settings = programSettings();
        settings.remove(QStringLiteral("ComPorts"));
        if (!setting.isEmpty())
            settings.setValue(QStringLiteral("ComPorts/COM3"), setting);
    }
    if (environment.isEmpty())
        qunsetenv(comports::environmentVariable());
    else
        qputenv(comports::environmentVariable(), environment.toLocal8Bit());
    const QString device = comports::device(number);
    qunsetenv(comports::environmentVariable());
    programSettings().remove(QStringLiteral("ComPorts"));
    QTEST(device, "device");
}

QTEST_GUILESS_MAIN(TestComPorts)
#include "tst_comports.moc"
