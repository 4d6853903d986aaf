// One recorded case: a recording of the reader library's calls (recording.jsonl) and its
// sidecar (case.json) that names the command and what it must give. The command runs in a
// copy of the case's folder with the simulator playing the recording back; the case passes
// when the exit status and the output are the recorded ones and the playback never diverged.
//
//   replaycase BIN_DIR CASE_DIR
//
// case.json: {"tormelinctl": [arguments...]} or {"unattended": "FILE.hwg"} (the window's
// unattended run, its message boxes as the output), "status": N, "output": [lines...].
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int fail(const QString& why) {
    std::fprintf(stderr, "FAIL: %s\n", qPrintable(why));
    return 1;
}

QStringList lines(const QByteArray& text) {
    return QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: replaycase BIN_DIR CASE_DIR"));
    const QString bin = args.at(1);
    const QDir source(args.at(2));
    QFile sidecar(source.filePath(QStringLiteral("case.json")));
    if (!sidecar.open(QIODevice::ReadOnly))
        return fail(sidecar.fileName() + QStringLiteral(": cannot be read"));
    QJsonParseError error;
    const QJsonObject expected = QJsonDocument::fromJson(sidecar.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError)
        return fail(sidecar.fileName() + QStringLiteral(": ") + error.errorString());

    QTemporaryDir work;
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), work.filePath(name));
    const bool window = expected.contains(QStringLiteral("unattended"));
    const QString messageLog = work.filePath(QStringLiteral("messages.log"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "VELCONSIM_SCENARIO", "VELCONSIM_FAULTS",
                             "VELCONSIM_REPLAY_MODE", "TORMELIN_RECORD"})
        env.remove(QString::fromLatin1(name));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELCONSIM_REPLAY", work.filePath(QStringLiteral("recording.jsonl")));
    env.insert("VELCONSIM_STATE", work.filePath(QStringLiteral("velconsim.state")));
    env.insert("TORMELIN_LOCK_FILE", work.filePath(QStringLiteral("tormelin.lock")));
    env.insert("TORMELIN_MESSAGE_LOG", messageLog);
    env.insert("XDG_DATA_HOME", work.filePath(QStringLiteral("data")));
    env.insert("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(work.path());
    QStringList arguments;
    if (window) {
        arguments << expected.value(QStringLiteral("unattended")).toString();
    } else {
        for (const QJsonValue& argument : expected.value(QStringLiteral("tormelinctl")).toArray())
            arguments << argument.toString();
    }
    process.start(bin + (window ? QStringLiteral("/tormelin") : QStringLiteral("/tormelinctl")),
                  arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return fail(QStringLiteral("the command did not end"));
    }
    const QByteArray err = process.readAllStandardError();
    std::fputs(err.constData(), stderr);
    QByteArray out = process.readAllStandardOutput();
    if (window) {
        QFile log(messageLog);
        out = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
    int failures = 0;
    if (process.exitStatus() != QProcess::NormalExit)
        failures += fail(QStringLiteral("the command crashed"));
    const int status = expected.value(QStringLiteral("status")).toInt();
    if (process.exitCode() != status)
        failures +=
            fail(QStringLiteral("exit status %1, recorded %2").arg(process.exitCode()).arg(status));
    QStringList wanted;
    for (const QJsonValue& line : expected.value(QStringLiteral("output")).toArray())
        wanted << line.toString();
    if (lines(out) != wanted)
        failures += fail(QStringLiteral("output:\n%1\nrecorded:\n%2")
                             .arg(lines(out).join(u'\n'), wanted.join(u'\n')));
    if (err.contains("replay diverged"))
        failures += fail(QStringLiteral("the playback diverged from the recording"));
    if (QFile::exists(work.filePath(QStringLiteral("velconsim.state"))))
        failures += fail(QStringLiteral("the playback wrote the state file"));
    return failures == 0 ? 0 : 1;
}
