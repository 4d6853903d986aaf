#pragma once

#include <QLockFile>
#include <QString>

#include <chrono>

// One configuration run at a time: two runs talking to the same reader would each believe
// their configuration written. The unattended run holds the lock while it configures the
// reader, the window while a connection box is ticked. A run that was killed leaves a lock
// file behind; the next run finds its owner gone and takes it.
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
    QLockFile file_;
};
