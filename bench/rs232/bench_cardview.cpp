// bench_cardview [MiB [SECONDS]]: the program's window runs the RS-232 test on one end of a
// pseudo-terminal pair while this program plays the reader at the other, sending MiB mebibytes
// (4: the card view's cap) in 64-byte bursts, each once the program has read the one before.
// Prints the time at every further eighth of the data and when all of it is shown; a run
// that passes SECONDS (600) stops and says how far it got.
#include "cardtests/comports.h"
#include "model/messages.h"
#include "reader/readerlibrary.h"
#include "ui/dialogs.h"
#include "ui/frmmain.h"
#include "ui_frmmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTextStream>

#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Bytes written to the reader's end that the program has not read yet.
int unread(int programEnd) {
    int waiting = 0;
    return ioctl(programEnd, FIONREAD, &waiting) == 0 ? waiting : -1;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qint64 total = qint64(arguments.value(1, "4").toDouble() * 1024 * 1024);
    const qint64 limitMs = arguments.value(2, "600").toLongLong() * 1000;
    constexpr int kBurst = 64;

    int readerEnd = -1;
    int programEnd = -1;
    char name[256] = {};
    if (openpty(&readerEnd, &programEnd, name, nullptr, nullptr) != 0) {
        QTextStream(stderr) << "no pseudo-terminal" << Qt::endl;
        return 1;
    }
    termios raw{};
    tcgetattr(programEnd, &raw);
    cfmakeraw(&raw);
    tcsetattr(programEnd, TCSANOW, &raw);
    qputenv(comports::environmentVariable(), QByteArray("COM3=") + name);

    ReaderLibrary lib;
    // Nobody answers: every box goes to the terminal and is answered with its default button.
    LoggedMessages dialogs(QStringLiteral("/dev/stderr"));
    FrmMain window(lib, dialogs);
    window.show();
    QApplication::processEvents();
    window.ui.CPort->setText(QStringLiteral("3"));
    window.ui.Test232->click();
    if (!window.ui.Test232->isChecked())
        return 1;

    int portReads = 0;
    QObject::connect(window.MSComm1, &QSerialPort::readyRead, [&portReads] { ++portReads; });

    QTextStream out(stdout);
    QByteArray burst(kBurst, '\0');
    QElapsedTimer clock;
    clock.start();
    qint64 sent = 0;
    qint64 nextReport = total / 8;
    while (sent < total && clock.elapsed() < limitMs) {
        for (int i = 0; i < kBurst; ++i)
            burst[i] = static_cast<char>('a' + (sent + i) % 26);
        if (write(readerEnd, burst.constData(), kBurst) != kBurst)
            return 1;
        sent += kBurst;
        // The pseudo-terminal hands the bytes over a moment after the write: until the port
        // has read, an empty queue does not mean the burst was taken. Writing on regardless
        // would fill the line while this thread, the program's own, waits in write().
        const int readsBefore = portReads;
        while ((portReads == readsBefore || unread(programEnd) > 0) && clock.elapsed() < limitMs)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        if (sent >= nextReport) {
            out << sent / 1024 << " KiB taken after " << clock.elapsed() << " ms" << Qt::endl;
            nextReport += total / 8;
        }
    }
    const QByteArray last = burst;
    while (!window.ui.Text7->text().endsWith(QLatin1String(last)) && clock.elapsed() < limitMs)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    if (sent < total || !window.ui.Text7->text().endsWith(QLatin1String(last))) {
        out << "stopped after " << clock.elapsed() << " ms with " << sent / 1024 << " KiB sent"
            << Qt::endl;
        return 2;
    }
    out << total / 1024 << " KiB in " << kBurst << "-byte bursts shown after " << clock.elapsed()
        << " ms; the field holds " << window.ui.Text7->text().size() << " characters" << Qt::endl;
    window.ui.Test232->click();
    close(readerEnd);
    close(programEnd);
    return 0;
}
