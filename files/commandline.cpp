#include "files/commandline.h"

#include "files/configfile.h"
#include "model/formhost.h"
#include "model/formmodel.h"
#include "model/formstate.h"
#include "model/messages.h"
#include "session/runlock.h"
#include "session/writing.h"

void CommandLine::windowActivated() {
    // The run shows message boxes; the window becomes active again when each one closes,
    // and the first show may start it while an activation already has.
    if (ending_)
        return;
    QString path;
    collectArguments(path, 2);
    if (ending_ || path.isEmpty())
        return;
    ending_ = true;
    const ExitStatus status = configureUnattended(path);
    // Ending at once runs no destructor: the lock goes now rather than being found stale.
    runLock_.release();
    endProgram_(status);
}

void CommandLine::windowShownFirst() {
    windowActivated();
}

QStringList CommandLine::collectArguments(QString& onlyArgument, int maxArguments) {
    QStringList list{QString()};
    for (const QString& argument : arguments_) {
        const QString trimmed = argument.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (list.size() - 1 == maxArguments)
            break;
        list << trimmed;
    }
    const qsizetype count = list.size() - 1;
    onlyArgument = count == 1 ? list.at(1) : QString();
    if (count > 1) {
        // Set before the message: while it waits, the window's first show or another
        // activation must not start the check again.
        ending_ = true;
        messages_.notice(wrongArgumentsMessage());
        endProgram_(WrongArguments);
    }
    return list;
}

CommandLine::ExitStatus CommandLine::configureUnattended(const QString& path) {
    // Another run configuring readers may be about to end: wait a little for it.
    if (const QString refusal = runLock_.take(kRunLockWait); !refusal.isEmpty()) {
        messages_.notice(refusal);
        return NoReader;
    }
    model_.CheckCnct->setState(1);
    // A file that cannot be read changes nothing, so nothing is written either.
    if (!files_.loadConfigData(path))
        return FileUnreadable;
    host_.minimize();
    switch (writing_.write().status) {
    case WriteOutcome::Status::Written:
        return Configured;
    case WriteOutcome::Status::Unchanged:
        // Unchanged is only known once the reader was read: otherwise nothing was compared.
        return state_.beforeFirstRead ? WriteFailed : Configured;
    case WriteOutcome::Status::NotConnected:
        return NoReader;
    case WriteOutcome::Status::Refused:
    case WriteOutcome::Status::Failed:
        break;
    }
    return WriteFailed;
}
