#include "cardtests/unwrittenchanges.h"

#include "form/formcore.h"
#include "model/formmodel.h"
#include "model/messages.h"

bool offerToWriteChanges(FormCore& f) {
    if (f.ui.ConfigChanged->state() != 1)
        return true;
    if (!f.dialogs.askYesNo(QStringLiteral("The changes were not written to the device.  Do you "
                                           "want to write the changes and continue?"),
                            QStringLiteral("Velcon USB Write Parameters")))
        return false;
    // A failing write has reported itself; the caller goes on all the same.
    f.writing.Command2_Click();
    return true;
}
