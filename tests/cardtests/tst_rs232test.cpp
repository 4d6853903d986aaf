// The RS-232 test: the program opens the reader's COM port itself and shows what arrives in
// the card view field. Each test plays the reader at one end of a socat pseudo-terminal pair
// while the program opens the other end as its COM port.
#include "cardtests/rs232test.h"
#include "comportmaps.h"
#include "formfixture.h"

#include <QProcess>
#include <QSerialPort>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kArrivalTimeout = 20000; // ms; every wait for the line is bounded

// Two connected pseudo-terminals: what the reader end sends arrives at the COM end.
class NullModem {
public:
    NullModem() {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty()) {
            qWarning("socat is not installed (scripts/setup.sh installs it)");
            return;
        }
        const auto end = [](const QString& link) {
            return QStringLiteral("pty,raw,echo=0,link=") + link;
        };
        socat_.start(socat, {end(comEnd()), end(readerEnd())});
        if (!socat_.waitForStarted(10000))
            return;
        for (int i = 0; i < 200 && !(QFile::exists(comEnd()) && QFile::exists(readerEnd())); ++i)
            QTest::qWait(50);
    }
    ~NullModem() {
        reader_.reset();
        hangUp();
    }
    bool isReady() const {
        return socat_.state() == QProcess::Running && QFile::exists(comEnd()) &&
               QFile::exists(readerEnd());
    }
    QString comEnd() const { return dir_.filePath(QStringLiteral("com")); }
    QString readerEnd() const { return dir_.filePath(QStringLiteral("reader")); }

    // The reader sends; the bytes go out as the event loop runs.
    bool send(const QByteArray& bytes) {
        if (!reader_) {
            reader_ = std::make_unique<QSerialPort>(readerEnd());
            if (!reader_->open(QIODevice::ReadWrite)) {
                qWarning("reader end: %s", qPrintable(reader_->errorString()));
                reader_.reset();
                return false;
            }
        }
        return reader_->write(bytes) == bytes.size();
    }
    // Both ends go away, as when the cable is pulled.
    void hangUp() {
        if (socat_.state() == QProcess::NotRunning)
            return;
        socat_.terminate();
        if (!socat_.waitForFinished(5000)) {
            socat_.kill();
            socat_.waitForFinished(5000);
        }
    }

private:
    QTemporaryDir dir_;
    QProcess socat_;
    std::unique_ptr<QSerialPort> reader_;
};

// COM3 is the COM end of the pair for the life of the object.
class Com3Mapping {
public:
    explicit Com3Mapping(const QString& device) {
        qputenv(comports::environmentVariable(), "COM3=" + device.toLocal8Bit());
    }
    ~Com3Mapping() { qunsetenv(comports::environmentVariable()); }
};

bool showWindow(FormFixture& t) {
    t.window->show();
    return QTest::qWaitForWindowExposed(t.window.get());
}

// Calls in the call log from position `from` on.
QStringList callsSince(const FormFixture& t, int from) {
    return t.sim.callNames().mid(from);
}

bool portOpen(FormFixture& t) {
    return t.window->MSComm1->isOpen();
}

} // namespace

class TestRs232Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cardInBurstsIsAppended();
    void restoreRulesFollowEachStart();
    void testWithoutConnectionRestoresNothing();
    void emptyPortNumberFails();
    void portHeldByAnotherProgramFails();
    void otherEndClosingEndsTheTest();
    void hundredKilobytesInOneGo();
    void cardViewKeepsTheNewestWithinItsCap();
    void unwrittenChangesAskFirst();

private:
    QTemporaryDir settingsHome_;
};

void TestRs232Test::initTestCase() {
    // The COM mappings these tests store must not reach the user's own settings.
    QVERIFY(settingsHome_.isValid());
    qputenv("XDG_CONFIG_HOME", settingsHome_.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsHome_.path());
}

void TestRs232Test::cardInBurstsIsAppended() {
    NullModem line;
    QVERIFY(line.isReady());
    Com3Mapping mapping(line.comEnd());
    FormFixture t;
    t.start();
    QVERIFY(showWindow(t));
    auto& ui = t.widgets();
    QVERIFY(t.person().clickButton(ui.CheckCnct));
    QVERIFY(ui.CheckCnct->isChecked());
    QVERIFY(t.person().typeText(ui.CPort, QStringLiteral("3")));
    QVERIFY(t.person().typeText(ui.Text7, QStringLiteral("typed:")));
    const int before = t.sim.callNames().size();

    QVERIFY(t.person().clickButton(ui.Test232));
    QVERIFY(portOpen(t));
    QVERIFY(!ui.CheckCnct->isChecked());
    QVERIFY(callsSince(t, before).contains(QStringLiteral("USBDisconnect")));
    QVERIFY(!ui.Command2->isEnabled());
    QVERIFY(!ui.Command3->isEnabled());
    QCOMPARE(ui.Text1->text(), QString());
    QCOMPARE(t.window->MSComm1->baudRate(), 9600);
    QCOMPARE(t.window->MSComm1->dataBits(), QSerialPort::Data8);
    QCOMPARE(t.window->MSComm1->parity(), QSerialPort::NoParity);
    QCOMPARE(t.window->MSComm1->stopBits(), QSerialPort::OneStop);

    QVERIFY(line.send("1234"));
    QTRY_COMPARE_WITH_TIMEOUT(ui.Text7->text(), QStringLiteral("typed:1234"), kArrivalTimeout);
    QVERIFY(line.send("5678\r\n\xE9"));
    QTRY_COMPARE_WITH_TIMEOUT(ui.Text7->text(), QStringLiteral("typed:12345678\r\n\u00E9"),
                              kArrivalTimeout);

    const int during = t.sim.callNames().size();
    QVERIFY(t.person().clickButton(ui.Test232));
    QVERIFY(!portOpen(t));
    QVERIFY(ui.CheckCnct->isChecked());
    QVERIFY(!ui.CheckCnct232->isChecked());
    QVERIFY(ui.Command2->isEnabled());
    QVERIFY(ui.Command3->isEnabled());
    QVERIFY(callsSince(t, during).contains(QStringLiteral("USBConnect")));
    QVERIFY(!ui.Text1->text().isEmpty()); // the firmware version is back
    QVERIFY2(t.dialogs.shown().isEmpty(), qPrintable(t.dialogs.texts().join(" | ")));
}

// A test begun with "Connect Search RS-232 Only" ticked finds it still ticked at its end; a
// later one begun on the USB connection ends with Auto-Connect connecting again. The COM
// port here is mapped in the program's settings.
void TestRs232Test::restoreRulesFollowEachStart() {
    NullModem line;
    QVERIFY(line.isReady());
    programSettings().setValue(QStringLiteral("ComPorts/COM3"), line.comEnd());
    FormFixture t;
    t.start(SimulatorFixture::usbReader() + SimulatorFixture::rs232Reader(3));
    QVERIFY(showWindow(t));
    Ui::frmMain& ui = t.ui();

    QVERIFY(t.person().clickButton(ui.CheckCnct232));
    QVERIFY(ui.CheckCnct232->isChecked());
    QCOMPARE(ui.CPort->text(), QStringLiteral("3"));
    int before = t.sim.callNames().size();
    QVERIFY(t.person().clickButton(ui.Test232));
    QVERIFY(portOpen(t));
    QVERIFY(ui.CheckCnct232->isChecked()); // the RS-232 connection is left alone
    QVERIFY(t.person().clickButton(ui.Test232));
    QVERIFY(ui.CheckCnct232->isChecked());
    QVERIFY(!ui.CheckCnct->isChecked());
    QStringList calls = callsSince(t, before);
    QVERIFY(!calls.contains(QStringLiteral("ComConnect")));
    QVERIFY(!calls.contains(QStringLiteral("ComConnectPort")));
    QVERIFY(!calls.contains(QStringLiteral("USBConnect")));
    QVERIFY(calls.contains(QStringLiteral("GetDevCnt"))); // the configuration is read again
    QVERIFY(ui.Command3->isEnabled());

    QVERIFY(t.person().clickButton(ui.CheckCnct));
    QVERIFY(ui.CheckCnct->isChecked());
    QVERIFY(!ui.CheckCnct232->isChecked());
    QVERIFY(t.person().typeText(ui.CPort, QStringLiteral("3")));
    QVERIFY(t.person().clickButton(ui.Test232));
    QVERIFY(portOpen(t));
    before = t.sim.callNames().size();
    QVERIFY(t.person().clickButton(ui.Test232));
    QVERIFY(ui.CheckCnct->isChecked());
    QVERIFY(!ui.CheckCnct232->isChecked());
    calls = callsSince(t, before);
    QVERIFY(calls.contains(QStringLiteral("USBConnect")));
    QVERIFY(!calls.contains(QStringLiteral("ComConnect")));
    QVERIFY2(t.dialogs.shown().isEmpty(), qPrintable(t.dialogs.texts().join(" | ")));
    programSettings().remove(QStringLiteral("ComPorts"));
}

// Nothing was connected: the end of the test connects nothing and reads nothing.
void TestRs232Test::testWithoutConnectionRestoresNothing() {
    NullModem line;
    QVERIFY(line.isReady());
    Com3Mapping mapping(line.comEnd());
    FormFixture t;
    t.start();
    QVERIFY(showWindow(t));
    Ui::frmMain& ui = t.ui();
    QVERIFY(t.person().typeText(ui.CPort, QStringLiteral("3")));
    const int before = t.sim.callNames().size();
    QVERIFY(t.person().clickButton(ui.Test232));
    QVERIFY(portOpen(t));
    QVERIFY(line.send("card\r"));
    QTRY_COMPARE_WITH_TIMEOUT(ui.Text7->text(), QStringLiteral("card\r"), kArrivalTimeout);
    QVERIFY(t.person().clickButton(ui.Test232));

    QVERIFY(!portOpen(t));
    QVERIFY(!ui.CheckCnct->isChecked());
    QVERIFY(!ui.CheckCnct232->isChecked());
    const QStringList calls = callsSince(t, before);
    QVERIFY(!calls.contains(QStringLiteral("USBConnect")));
    QVERIFY(!calls.contains(QStringLiteral("ComConnect")));
    QVERIFY(!calls.contains(QStringLiteral("GetDevCnt")));
    QVERIFY(ui.Command2->isEnabled());
    QVERIFY(ui.Command3->isEnabled());
    QVERIFY2(t.dialogs.shown().isEmpty(), qPrintable(t.dialogs.texts().join(" | ")));
}

void TestRs232Test::emptyPortNumberFails() {
    FormFixture t;
    t.start();
    QVERIFY(showWindow(t));
    Ui::frmMain& ui = t.ui();
    QVERIFY(t.person().clickButton(ui.CheckCnct));
    QCOMPARE(ui.CPort->text(), QString());
    const int before = t.sim.callNames().size();
    QVERIFY(t.person().clickButton(ui.Test232));

    QCOMPARE(t.dialogs.texts(), QStringList{Rs232Test::failureMessage()});
    const Messages::Box& box = t.dialogs.shown().first().box;
    QCOMPARE(box.title, QStringLiteral("Velcon Configuration Utility"));
    QCOMPARE(box.buttons, Messages::Ok);
    QVERIFY(!ui.Test232->isChecked());
    QVERIFY(!portOpen(t));
    QVERIFY(ui.Command2->isEnabled());
    QVERIFY(ui.Command3->isEnabled());
    QVERIFY(ui.CheckCnct->isChecked());
    // Released, connected again, then read: each call made, in that order.
    const QStringList calls = callsSince(t, before);
    const qsizetype released = calls.indexOf(QStringLiteral("USBDisconnect"));
    const qsizetype connected = calls.lastIndexOf(QStringLiteral("USBConnect"));
    const qsizetype read = calls.lastIndexOf(QStringLiteral("GetFlags"));
    QVERIFY2(released >= 0, qPrintable(calls.join(' ')));
    QVERIFY2(connected >= 0, qPrintable(calls.join(' ')));
    QVERIFY2(read >= 0, qPrintable(calls.join(' ')));
    QVERIFY(released < connected);
    QVERIFY(connected < read);
}

void TestRs232Test::portHeldByAnotherProgramFails() {
    NullModem line;
    QVERIFY(line.isReady());
    Com3Mapping mapping(line.comEnd());
    QProcess holder;
    holder.start(QStringLiteral(TORMELIN_BIN_DIR "/holdport"), {line.comEnd()});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readAllStandardOutput(), QByteArray("held\n"));

    FormFixture t;
    t.start();
    QVERIFY(showWindow(t));
    Ui::frmMain& ui = t.ui();
    QVERIFY(t.person().clickButton(ui.CheckCnct));
    QVERIFY(t.person().typeText(ui.CPort, QStringLiteral("3")));
    QVERIFY(t.person().clickButton(ui.Test232));

    QCOMPARE(t.dialogs.texts(), QStringList{Rs232Test::failureMessage()});
    QVERIFY(!ui.Test232->isChecked());
    QVERIFY(!portOpen(t));
    QVERIFY(ui.CheckCnct->isChecked());
    QVERIFY(ui.Command2->isEnabled());

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.exitCode(), 0);
}

// The line goes away while the test runs: the port is closed (it would report read errors
// without end) and the test ends as a failed start does, saying that the connection was lost;
// what arrived stays.
void TestRs232Test::otherEndClosingEndsTheTest() {
    NullModem line;
    QVERIFY(line.isReady());
    Com3Mapping mapping(line.comEnd());
    FormFixture t;
    t.start();
    QVERIFY(showWindow(t));
    Ui::frmMain& ui = t.ui();
    QVERIFY(t.person().clickButton(ui.CheckCnct));
    QVERIFY(t.person().typeText(ui.CPort, QStringLiteral("3")));
    QVERIFY(t.person().clickButton(ui.Test232));
    QVERIFY(line.send("4711\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(ui.Text7->text(), QStringLiteral("4711\r\n"), kArrivalTimeout);

    line.hangUp();
    QTRY_VERIFY_WITH_TIMEOUT(!ui.Test232->isChecked(), kArrivalTimeout);
    QVERIFY(!portOpen(t));
    QCOMPARE(t.dialogs.texts(),
             QStringList{QStringLiteral(" The connection to the RS-232 reader was lost")});
    QCOMPARE(t.dialogs.shown().first().box.title, QStringLiteral("Velcon Configuration Utility"));
    QCOMPARE(t.dialogs.shown().first().box.buttons, Messages::Ok);
    QVERIFY(ui.CheckCnct->isChecked());
    QVERIFY(ui.Command2->isEnabled());
    QCOMPARE(ui.Text7->text(), QStringLiteral("4711\r\n"));
    // Nothing more comes of the dead line.
    QTest::qWait(200);
    QCOMPARE(t.dialogs.shown().size(), 1);
}

// Far more than a line edit's default 32767 characters, every byte as its Latin-1 character.
void TestRs232Test::hundredKilobytesInOneGo() {
    NullModem line;
    QVERIFY(line.isReady());
    Com3Mapping mapping(line.comEnd());
    FormFixture t;
    t.start();
    QVERIFY(showWindow(t));
    Ui::frmMain& ui = t.ui();
    QVERIFY(t.person().typeText(ui.CPort, QStringLiteral("3")));
    QVERIFY(t.person().typeText(ui.Text7, QStringLiteral(">")));
    QVERIFY(t.person().clickButton(ui.Test232));

    QByteArray data(100 * 1024, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(0x20 + i % 0xE0);
    QVERIFY(line.send(data));
    const QString expected = QStringLiteral(">") + QString::fromLatin1(data);
    QTRY_COMPARE_WITH_TIMEOUT(ui.Text7->text().size(), expected.size(), 60000);
    QVERIFY(ui.Text7->text() == expected);
    // The window then closes with the port still open.
}

// The field filled close to its cap, then more arrives: the oldest part goes, the field stays
// within the cap and ends with the newest data.
void TestRs232Test::cardViewKeepsTheNewestWithinItsCap() {
    NullModem line;
    QVERIFY(line.isReady());
    Com3Mapping mapping(line.comEnd());
    FormFixture t;
    t.start();
    QVERIFY(showWindow(t));
    Ui::frmMain& ui = t.ui();
    QVERIFY(t.person().typeText(ui.CPort, QStringLiteral("3")));
    QVERIFY(t.person().clickButton(ui.Test232));

    constexpr int kCap = Rs232Test::kCardViewLength;
    QByteArray old(kCap - 100, '\0');
    for (int i = 0; i < old.size(); ++i)
        old[i] = static_cast<char>('a' + i % 26);
    QVERIFY(line.send(old));
    QTRY_COMPARE_WITH_TIMEOUT(ui.Text7->text().size(), old.size(), 120000);
    QByteArray newest(1000, '\0');
    for (int i = 0; i < newest.size(); ++i)
        newest[i] = static_cast<char>('0' + i % 10);
    QVERIFY(line.send(newest));
    QTRY_VERIFY_WITH_TIMEOUT(ui.Text7->text().endsWith(QLatin1String(newest)), 120000);

    const QString shown = ui.Text7->text();
    QVERIFY2(shown.size() <= kCap, qPrintable(QString::number(shown.size())));
    QVERIFY(shown.size() > newest.size());
    QVERIFY(shown == QString::fromLatin1(old + newest).right(shown.size()));
}

// The end of the test reads the reader again, which would replace unwritten changes.
void TestRs232Test::unwrittenChangesAskFirst() {
    NullModem line;
    QVERIFY(line.isReady());
    Com3Mapping mapping(line.comEnd());
    FormFixture t;
    t.start();
    QVERIFY(showWindow(t));
    auto& ui = t.widgets();
    QVERIFY(t.person().clickButton(ui.CheckCnct));
    QVERIFY(t.person().typeText(ui.CPort, QStringLiteral("3")));
    QVERIFY(t.person().typeText(ui.iIDHoldTO, QStringLiteral("1200")));
    QCOMPARE(ui.ConfigChanged->state(), 1);

    int before = t.sim.callNames().size();
    t.dialogs.answerNext(Messages::No);
    QVERIFY(t.person().clickButton(ui.Test232));
    QCOMPARE(t.dialogs.shown().size(), 1);
    const Messages::Box& box = t.dialogs.shown().first().box;
    QCOMPARE(box.text, QStringLiteral("The changes were not written to the device.  Do you want "
                                      "to write the changes and continue?"));
    QCOMPARE(box.title, QStringLiteral("Velcon USB Write Parameters"));
    QCOMPARE(box.defaultButton, Messages::No);
    // No: the test does not begin, the change stays in the form.
    QVERIFY(!ui.Test232->isChecked());
    QVERIFY(!portOpen(t));
    QVERIFY(ui.CheckCnct->isChecked());
    QCOMPARE(ui.iIDHoldTO->text(), QStringLiteral("1200"));
    QCOMPARE(ui.ConfigChanged->state(), 1);
    QVERIFY(!callsSince(t, before).contains(QStringLiteral("USBDisconnect")));
    QVERIFY(!callsSince(t, before).contains(QStringLiteral("WriteCfg")));

    // Yes: written first, then the test runs.
    t.dialogs.answerNext(Messages::Yes);
    QVERIFY(t.person().clickButton(ui.Test232));
    QCOMPARE(t.dialogs.shown().size(), 2);
    QCOMPARE(t.sim.storedRecord(0, QStringLiteral("TimeParms"))[1], 1200);
    QVERIFY(portOpen(t));
    QVERIFY(line.send("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(ui.Text7->text(), QStringLiteral("ok"), kArrivalTimeout);
    QVERIFY(t.person().clickButton(ui.Test232));
    QCOMPARE(ui.iIDHoldTO->text(), QStringLiteral("1200"));
    QCOMPARE(ui.ConfigChanged->state(), 0);
    QCOMPARE(t.dialogs.shown().size(), 2);
}

QTEST_MAIN(TestRs232Test)
#include "tst_rs232test.moc"
