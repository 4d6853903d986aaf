// The COM map in use: the window's RS-232 test opens the port a hand-written map names, and
// the map file outlives the program's run.
#include "comportmaps.h"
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

} // namespace

class TestComPortsWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { removeMaps(); }
    void cleanup() { removeMaps(); }
    void handWrittenMapKeepsItsComments();
};

// The window's RS-232 test opens the port the hand-written map names; leaving writes the
// settings file again, and the map file keeps every byte, comments included.
void TestComPortsWindow::handWrittenMapKeepsItsComments() {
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

QTEST_MAIN(TestComPortsWindow)
#include "tst_comports_window.moc"
