#include "core/errorreport.h"

#include "core/formcore.h"
#include "core/formmodel.h"
#include "core/messages.h"
#include "core/readerlibrary.h"

void ErrorReport::ErReason(const QString& reason) {
    const std::optional<qint32> code = f.lib.GetLastLibErr();
    // Without GetLastLibErr there is no code: the status is the reason and a blank.
    f.ui.LastErr->setText(reason + u' ' + (code ? QString::number(*code) : QString()));
    if (!code)
        return;
    if (*code == kMultipleReadersError && reason == u"GetIDDispParms")
        f.dialogs.notice(QStringLiteral(" There was an error, you may have attached multiple "
                                        "readers - Hint: ALL readers must be version > 2.0"));
    if (*code != 0)
        // Either button closes the box; the caller carries on the same way.
        f.dialogs.show({QStringLiteral("Velcon USB Device Error"),
                        QStringLiteral("An error >") + f.ui.LastErr->text() +
                            QStringLiteral(" < was encountered.  Do you want to continue ?"),
                        Messages::Icon::Critical, Messages::Ok | Messages::Cancel,
                        Messages::Cancel});
}
