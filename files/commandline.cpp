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
    QString a;
    collectArguments(a, 2);
    if (ending_ || a.isEmpty())
        return;
    ending_ = true;
    const ExitStatus status = configureUnattended(a);
    // Ending at once runs no destructor: the lock goes now rather than being found stale.
    runLock_.release();
    endProgram_(status);
}

void CommandLine::windowShownFirst() {
    windowActivated();
}

QStringList CommandLine::collectArguments(QString& a, int MaxArgs) {
    QStringList list{QString()};
    for (const QString& argument : arguments_) {
        const QString trimmed = argument.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (list.size() - 1 == MaxArgs)
            break;
        list << trimmed;
    }
    const qsizetype count = list.size() - 1;
    a = count == 1 ? list.at(1) : QString();
    if (count > 1) {
        // Set before the message: while it waits, the window's first show or another
        // activation must not start the check again.
        ending_ = true;
        messages_.notice(wrongArgumentsMessage());
        endProgram_(WrongArguments);
    }
    return list;
}

CommandLine::ExitStatus CommandLine::configureUnattended(const QString& a) {
    // Another run configuring readers may be about to end: wait a little for it.
    if (const QString refusal = runLock_.take(kRunLockWait); !refusal.isEmpty()) {
        messages_.notice(refusal);
        return NoReader;
    }
    ui_.CheckCnct->setState(1);
    // A file that cannot be read changes nothing, so nothing is written either.
    if (!files_.loadConfigData(a))
        return FileUnreadable;
    host_.minimize();
    switch (writing_.write()) {
    case Writing::Outcome::Written:
        return Configured;
    case Writing::Outcome::Unchanged:
        // Unchanged is only known once the reader was read: otherwise nothing was compared.
        return state_.beforeFirstRead ? WriteFailed : Configured;
    case Writing::Outcome::NotConnected:
        return NoReader;
    case Writing::Outcome::Refused:
    case Writing::Outcome::Failed:
        break;
    }
    return WriteFailed;
}
