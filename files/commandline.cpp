#include "files/commandline.h"

#include "files/configfile.h"
#include "form/formcore.h"
#include "model/formhost.h"
#include "model/formmodel.h"
#include "model/messages.h"

void CommandLine::Form_Activate() {
    // The run shows message boxes; the window becomes active again when each one closes,
    // and the first show may start it while an activation already has.
    if (ending_)
        return;
    QString a;
    GetCommandLine(a, 2);
    if (ending_ || a.isEmpty())
        return;
    ending_ = true;
    const ExitStatus status = AutoConfig(a);
    // Ending at once runs no destructor: the lock goes now rather than being found stale.
    f.runLock.release();
    f.endProgram(status);
}

void CommandLine::Form_FirstShow() {
    Form_Activate();
}

QStringList CommandLine::GetCommandLine(QString& a, int MaxArgs) {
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
        f.dialogs.notice(wrongArgumentsMessage());
        f.endProgram(WrongArguments);
    }
    return list;
}

CommandLine::ExitStatus CommandLine::AutoConfig(const QString& a) {
    // Another run configuring readers may be about to end: wait a little for it.
    if (const QString refusal = f.runLock.take(kRunLockWait); !refusal.isEmpty()) {
        f.dialogs.notice(refusal);
        return NoReader;
    }
    f.ui.CheckCnct->setState(1);
    // A file that cannot be read changes nothing, so nothing is written either.
    if (!files_.loadConfigData(a))
        return FileUnreadable;
    f.host.minimize();
    switch (f.writing.WriteConfig()) {
    case Writing::Outcome::Written:
        return Configured;
    case Writing::Outcome::Unchanged:
        // Unchanged is only known once the reader was read: otherwise nothing was compared.
        return f.state.FirstLoad == 1 ? WriteFailed : Configured;
    case Writing::Outcome::NotConnected:
        return NoReader;
    case Writing::Outcome::Refused:
    case Writing::Outcome::Failed:
        break;
    }
    return WriteFailed;
}
