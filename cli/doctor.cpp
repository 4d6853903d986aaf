// doctor: what a technician checks before calling for help.
#include "cardtests/comports.h"
#include "cli/commands.h"
#include "session/startup.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSettings>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The COM numbers a map gives: from the environment variable and the map file.
QList<int> mappedNumbers() {
    QList<int> numbers;
    const QRegularExpression com(QStringLiteral("^COM(\\d+)$"),
                                 QRegularExpression::CaseInsensitiveOption);
    const auto add = [&](const QString& key) {
        if (const auto match = com.match(key.trimmed()); match.hasMatch())
            if (const int n = match.captured(1).toInt(); !numbers.contains(n))
                numbers << n;
    };
    for (const QString& pair : qEnvironmentVariable(comports::environmentVariable()).split(u';'))
        add(pair.section(u'=', 0, 0));
    QSettings map(comports::mapFile(), QSettings::IniFormat);
    map.beginGroup(QStringLiteral("ComPorts"));
    for (const QString& key : map.childKeys())
        add(key);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Empty when this user may open the device for reading and writing, otherwise why not.
QString openProblem(const QString& device) {
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    const int error = errno;
    if (error == EACCES)
        return QStringLiteral("permission denied (is this user in the dialout group?)");
    if (error == EBUSY)
        return QStringLiteral("held by another process");
    return QString::fromLocal8Bit(std::strerror(error));
}

// Where the loaded library file lies: the process's own map of loaded files knows.
QString loadedLibraryPath(const QString& loaded) {
    // Nothing loaded names no file: a bare prefix would match any library of the process.
    if (loaded.isEmpty())
        return {};
    QFile maps(QStringLiteral("/proc/self/maps"));
    QString base = QFileInfo(loaded).fileName();
    if (!base.startsWith(QStringLiteral("lib")))
        base.prepend(QStringLiteral("lib"));
    if (maps.open(QIODevice::ReadOnly))
        for (const QByteArray& line : maps.readAll().split('\n'))
            if (const qsizetype slash = line.indexOf('/'); slash >= 0) {
                const QString path = QString::fromLocal8Bit(line.mid(slash));
                if (QFileInfo(path).fileName().startsWith(base))
                    return path;
            }
    return loaded;
}

} // namespace

Report doctorCommand(ReaderSession& s, const CommandOptions& o) {
    Report report(QStringLiteral("doctor"));
    QStringList& t = report.text;
    qint16 major = 0, minor = 0, revision = 0;
    const bool libraryAnswers = s.lib.GetLibVersion(major, minor, revision) != 0;
    const QString library = loadedLibraryPath(s.lib.loadedFile());
    t << QStringLiteral("reader library: %1 (asked for \"%2\")")
             .arg(library.isEmpty() ? QStringLiteral("NOT LOADED") : library, s.lib.fileName());
    if (library.isEmpty())
        t << QStringLiteral("the reader library cannot be loaded: tried %1: %2")
                 .arg(s.lib.triedFile(), s.lib.loadError());
    if (libraryAnswers)
        t << QStringLiteral("library version: %1.%2.%3").arg(major).arg(minor).arg(revision);
    QJsonObject libraryJson{
        {"requested", s.lib.fileName()}, {"file", library}, {"answers", libraryAnswers}};
    if (library.isEmpty()) {
        libraryJson.insert("tried", s.lib.triedFile());
        libraryJson.insert("loadError", s.lib.loadError());
    }
    report.extra.insert("library", libraryJson);
    // Without the library no reader can answer: connecting would only blame the cable.
    if (library.isEmpty())
        report.worsen(Report::NoReader);
    else if (connectReaders(s, o, report)) {
        listAttached(s, o, report);
        if (s.lib.recording())
            recordDiagnosticSession(s, report);
    }
    if (const LibraryRecording* recording = s.lib.recording()) {
        t << QStringLiteral("recording: %1 (card data %2)")
                 .arg(QFileInfo(recording->file()).absoluteFilePath(),
                      recording->keepsCards() ? QStringLiteral("kept")
                                              : QStringLiteral("left out"));
        report.extra.insert("recording", QFileInfo(recording->file()).absoluteFilePath());
    }
    QJsonArray ports;
    for (int n : mappedNumbers()) {
        const QString device = comports::device(n);
        const QString problem = openProblem(device);
        t << QStringLiteral("COM%1 = %2: %3")
                 .arg(n)
                 .arg(device, problem.isEmpty() ? QStringLiteral("can be opened") : problem);
        ports.append(QJsonObject{{"com", n}, {"device", device}, {"problem", problem}});
        if (!problem.isEmpty())
            report.worsen(Report::Differs);
    }
    report.extra.insert("comPorts", ports);
    const QSettings settings(QStringLiteral("Velcon"), Startup::applicationTitle());
    const QJsonObject paths{
        {"settings", settings.fileName()},
        {"comMap", comports::mapFile()},
        {"searchRange", QFileInfo(Startup::searchRangeFileName()).absoluteFilePath()},
        {"backups", defaultBackupDir()},
        {"runLock", RunLock::place()}};
    for (auto it = paths.begin(); it != paths.end(); ++it)
        t << QStringLiteral("%1: %2").arg(it.key(), it.value().toString());
    report.extra.insert("paths", paths);
    return report;
}
