// The real program started unattended with a configuration file against the simulator,
// its message boxes written to a log instead of waiting for a person.
#pragma once

#include "support/simulator.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

struct UnattendedRun {
    bool finished = false; // ended by itself, without crashing
    int exitCode = -1;
    QStringList messages; // "title<TAB>text", one a box, in order
    QByteArray errors;    // standard error
};

// faults: VELCONSIM_FAULTS for the run (none when empty). Every run is bounded: one that
// does not end by itself is killed and counts as not finished.
inline UnattendedRun runUnattended(const SimulatorFixture& sim, const QString& file,
                                   const QString& faults = QString(), int timeoutMs = 30000) {
    const QString messageLog = sim.dir() + QStringLiteral("/messages.log");
    QFile::remove(messageLog);
    QProcess process;
    QProcessEnvironment env = sim.processEnvironment(faults);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TORMELIN_MESSAGE_LOG", messageLog);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(sim.dir());
    process.start(QStringLiteral(TORMELIN_BIN_DIR "/tormelin"), {file});
    UnattendedRun run;
    run.finished =
        process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.errors = process.readAllStandardError();
    QFile log(messageLog);
    if (log.open(QIODevice::ReadOnly))
        run.messages = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}
