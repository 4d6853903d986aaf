/*
 * Keeps one lock file per instance, its path settled at construction; take() reports failure as
 * message text rather than a flag, and release() lets the next run in.
 */
#include "core/runlock.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

RunLock::RunLock() : file_(place()) {
    // A window may stay connected for hours: only an owner that has ended leaves a stale lock.
    file_.setStaleLockTime(0);
}

QString RunLock::place() {
    // A variable that is set but empty counts as unset, so the default path applies.
    if (const QString named = qEnvironmentVariable(environmentVariable()); !named.isEmpty())
        return named;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("tormelin.lock"));
}

QString RunLock::take(std::chrono::milliseconds wait) {
    // QLockFile must not be locked twice without an unlock between, so a repeated take() succeeds
    // here without touching the file.
    if (file_.isLocked())
        return {};
    const QString path = QFileInfo(file_.fileName()).absoluteFilePath();
    // The result is not checked: if the folder cannot be made, tryLock fails and the last message
    // reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (file_.tryLock(static_cast<int>(wait.count())))
        return {};
    if (file_.error() == QLockFile::LockFailedError)
        return QStringLiteral("Cannot connect: another Tormelin run is configuring readers (it "
                              "holds the lock file %1). Try again when it has ended.")
            .arg(path);
    return QStringLiteral("Cannot connect: the lock file %1, which keeps two Tormelin runs from "
                          "configuring readers at once, cannot be made (%2).")
        .arg(path, file_.error() == QLockFile::PermissionError
                       ? QStringLiteral("no permission to write its folder")
                       : QStringLiteral("unknown error"));
}

// Without a held lock this does nothing.
void RunLock::release() {
    file_.unlock();
}
