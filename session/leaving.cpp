#include "session/leaving.h"

#include "model/formhost.h"
#include "model/formmodel.h"
#include "model/messages.h"
#include "reader/readerlibrary.h"
#include "session/runlock.h"
#include "session/writing.h"

#include <cstdio>
#include <cstdlib>

void endProcessAtOnce(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

void Leaving::connectHandlers() {
    model_.OKButton->onClick([this] { ok(); });
    model_.CancelButton->onClick([this] { cancel(); });
    model_.mnuFileExit->onClick([this] { exitFromMenu(); });
}

void Leaving::leaveOfferingToWrite(const QString& questionTitle) {
    if (model_.ConfigChanged->state() == 1) {
        if (!messages_.askYesNo(QStringLiteral("The changes were not written to the device.  Do "
                                               "you want to write the changes and continue ?"),
                                questionTitle))
            return;
        // A write that was refused or failed has said why; leaving now would lose the
        // edits, so the program stays open with the form as it is.
        if (!writing_.write().readerHoldsForm())
            return;
    }
    leave();
}

void Leaving::cancel() {
    leave();
}

// Leaving releases the USB connection (the result is not checked) and the run lock.
void Leaving::leave() {
    lib_.USBDisconnect();
    runLock_.release();
    host_.closeWindow();
}
