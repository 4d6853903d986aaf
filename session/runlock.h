#pragma once

#include <QLockFile>
#include <QString>

#include <chrono>

// One configuration run at a time: two runs talking to the same reader would each believe
// their configuration written. The unattended run holds the lock while it configures the
// reader, the window while a connection box is ticked. A run that was killed leaves a lock
// file behind, which may even be empty when the run was killed as it made it; the next run
// finds no live owner and takes it over, with a note on standard error. Only a live owner
// makes a run wait.
class RunLock {
public:
    RunLock();

    // The environment variable that names another lock file.
    static const char* environmentVariable() { return "TORMELIN_LOCK_FILE"; }
    // The lock file: TORMELIN_LOCK_FILE, or "tormelin.lock" in the user's runtime folder
    // ($XDG_RUNTIME_DIR): one lock for all of a user's runs.
    static QString place();

    // Takes the lock, waiting up to `wait` for another run to release it. Gives the empty
    // text when this run holds it (now or from before), otherwise the message saying why it
    // does not.
    QString take(std::chrono::milliseconds wait = {});
    void release();

private:
    // The process id of a live process that holds the lock file; 0 when the file has no
    // live owner (empty, unreadable, not a lock file, or its owner has ended).
    qint64 liveOwner() const;
    // Removes a lock file that has no live owner; true when a take may try again.
    bool takeOver();

    QLockFile file_;
};
