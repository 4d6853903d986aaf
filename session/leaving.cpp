#include "session/leaving.h"

#include "form/formcore.h"
#include "model/formhost.h"
#include "model/formmodel.h"
#include "model/messages.h"
#include "reader/readerlibrary.h"

#include <cstdio>
#include <cstdlib>

void endProcessAtOnce(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

namespace {
bool wroteOrNothingToWrite(Writing::Outcome outcome) {
    return outcome == Writing::Outcome::Written || outcome == Writing::Outcome::Unchanged;
}
} // namespace

void Leaving::connectHandlers() {
    f.ui.OKButton->onClick([this] { OKButton_Click(); });
    f.ui.CancelButton->onClick([this] { CancelButton_Click(); });
    f.ui.mnuFileExit->onClick([this] { mnuFileExit_Click(); });
}

void Leaving::leaveOfferingToWrite(const QString& questionTitle) {
    if (f.ui.ConfigChanged->state() == 1) {
        if (!f.dialogs.askYesNo(QStringLiteral("The changes were not written to the device.  Do "
                                               "you want to write the changes and continue ?"),
                                questionTitle))
            return;
        // A write that was refused or failed has said why; leaving now would lose the
        // edits, so the program stays open with the form as it is.
        if (!wroteOrNothingToWrite(f.writing.WriteConfig()))
            return;
    }
    leave();
}

void Leaving::CancelButton_Click() {
    leave();
}

// Leaving releases the USB connection (the result is not checked) and the run lock.
void Leaving::leave() {
    f.lib.USBDisconnect();
    f.runLock.release();
    f.host.closeWindow();
}
