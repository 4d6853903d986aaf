#include "cardtests/unwrittenchanges.h"

#include "model/formmodel.h"
#include "model/messages.h"
#include "session/writing.h"

bool offerToWriteChanges(FormModel& model, Messages& messages, Writing& writing) {
    if (model.ConfigChanged->state() != 1)
        return true;
    if (!messages.askYesNo(QStringLiteral("The changes were not written to the device.  Do you "
                                          "want to write the changes and continue?"),
                           QStringLiteral("Velcon USB Write Parameters")))
        return false;
    // A failing write has reported itself; the caller goes on all the same.
    writing.write();
    return true;
}
