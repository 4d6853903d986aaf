// How the unattended run leaves the process: its exit status, what it wrote flushed, and
// nothing run after it.
#include "session/leaving.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

class TestEndAtOnce : public QObject {
    Q_OBJECT

private slots:
    void flushesAndRunsNothingElse_data();
    void flushesAndRunsNothingElse();
};

void TestEndAtOnce::flushesAndRunsNothingElse_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("configured") << 0;
    QTest::newRow("wrong arguments") << 2;
    QTest::newRow("write failed") << 5;
}

// A child process writes a line into a fully buffered stream, registers an exit handler that
// would write more, and ends at once.
void TestEndAtOnce::flushesAndRunsNothingElse() {
    QFETCH(int, status);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = dir.filePath(QStringLiteral("out")).toLocal8Bit();
    std::fflush(nullptr);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        static FILE* out = std::fopen(path.constData(), "w");
        if (!out)
            std::_Exit(100);
        std::atexit([] { std::fputs(" and the exit handler", out); });
        std::fputs("written", out);
        endProcessAtOnce(status);
    }
    int result = 0;
    pid_t ended = 0;
    for (int wait = 0; wait < 1000 && ended == 0; ++wait) {
        ended = waitpid(child, &result, WNOHANG);
        if (ended == 0)
            QTest::qSleep(10);
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &result, 0);
        QFAIL("the child did not end");
    }
    QVERIFY(WIFEXITED(result));
    QCOMPARE(WEXITSTATUS(result), status);
    QFile out(QString::fromLocal8Bit(path));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), QByteArray("written"));
}

QTEST_APPLESS_MAIN(TestEndAtOnce)
#include "tst_endatonce.moc"
