#include "session/runlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

RunLock::RunLock() : file_(place()) {
    // A window may stay connected for hours: only an owner that has ended leaves a stale lock.
    file_.setStaleLockTime(0);
}

QString RunLock::place() {
    if (const QString named = qEnvironmentVariable(environmentVariable()); !named.isEmpty())
        return named;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("tormelin.lock"));
}

// A holder keeps an exclusive lock on the open file for as long as it runs (QLockFile does),
// so a file this process can lock has no live holder, whatever it holds. A file without that
// lock but naming a live process is left to it: it may be another program's way of holding.
qint64 RunLock::liveOwner() const {
    const QByteArray path = QFile::encodeName(file_.fileName());
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0; // unreadable: no run of ours made it so
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    qint64 pid = 0;
    QString host, application;
    const bool named = file_.getLockInfo(&pid, &host, &application) && pid > 0;
    if (held)
        return named ? pid : -1;
    if (named && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
        return pid;
    return 0;
}

bool RunLock::takeOver() {
    if (!file_.removeStaleLockFile() && !QFile::remove(file_.fileName()))
        return false;
    std::fprintf(stderr,
                 "Tormelin: the lock file %s had no live owner (it was empty, unreadable, not a "
                 "lock file, or its owner had ended); taken over.\n",
                 qPrintable(QFileInfo(file_.fileName()).absoluteFilePath()));
    return true;
}

QString RunLock::take(std::chrono::milliseconds wait) {
    if (file_.isLocked())
        return {};
    const QString path = QFileInfo(file_.fileName()).absoluteFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A file left by a run that ended is taken over here, with the note: QLockFile would
    // otherwise remove one whose owner it finds ended without a word, and only an empty file
    // (whose owner it cannot tell) would come this far.
    if (QFileInfo::exists(path) && liveOwner() == 0)
        takeOver();
    if (file_.tryLock(0))
        return {};
    if (file_.error() == QLockFile::LockFailedError && liveOwner() == 0 && takeOver() &&
        file_.tryLock(0))
        return {};
    if (file_.error() == QLockFile::LockFailedError &&
        file_.tryLock(static_cast<int>(wait.count())))
        return {};
    if (file_.error() == QLockFile::LockFailedError) {
        const qint64 owner = liveOwner();
        return QStringLiteral("Cannot connect: another Tormelin run%1 is configuring readers (it "
                              "holds the lock file %2). Try again when it has ended.")
            .arg(owner > 0 ? QStringLiteral(" (process %1)").arg(owner) : QString(), path);
    }
    return QStringLiteral("Cannot connect: the lock file %1, which keeps two Tormelin runs from "
                          "configuring readers at once, cannot be made (%2).")
        .arg(path, file_.error() == QLockFile::PermissionError
                       ? QStringLiteral("no permission to write its folder")
                       : QStringLiteral("unknown error"));
}

void RunLock::release() {
    file_.unlock();
}
