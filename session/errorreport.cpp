#include "session/errorreport.h"

#include "model/formmodel.h"
#include "model/messages.h"
#include "reader/readerlibrary.h"

#include <QHash>

QString LibraryFailure::meaning() const {
    if (!code)
        return QStringLiteral("the reader library has no error code to give");
    // The reader library's documented codes.
    static const QHash<qint32, QString> meanings{
        {0, QStringLiteral("the reader library gave no error code")},
        {1048577, QStringLiteral("no reader is connected")},
        {ErrorReport::kMultipleReadersError,
         QStringLiteral("a reader older than version 2.1 shares the USB connection with other "
                        "readers (all readers must be version > 2.0)")},
        {1048579, QStringLiteral("no reader was found where the connection looked")},
        {1048580, QStringLiteral("the RS-232 search was not enabled")},
        {1048581, QStringLiteral("no COM port search range was set")},
        {1048582, QStringLiteral("no reader has this index")},
        {1048583, QStringLiteral("a number outside its range")},
        {1048584, QStringLiteral("a missing buffer")},
        {1048585, QStringLiteral("the reader's configuration was not read first")},
        {1048586, QStringLiteral("the reader could not store it")},
    };
    return meanings.value(*code, QStringLiteral("a code the reader library does not document"));
}

QString LibraryFailure::text() const {
    return code ? QStringLiteral("%1 failed with code %2: %3")
                      .arg(function)
                      .arg(*code)
                      .arg(meaning())
                : QStringLiteral("%1 failed: %2").arg(function, meaning());
}

QString ErrorReport::functionOf(const QString& reason) {
    static const QHash<QString, QString> named{
        {QStringLiteral("USB Connect"), QStringLiteral("USBConnect")},
        {QStringLiteral("COM Connect"), QStringLiteral("ComConnect")},
        {QStringLiteral("COMDisconnect"), QStringLiteral("ComDisconnect")},
        {QStringLiteral("SetLocalAddress"), QStringLiteral("SetLUID")},
        {QStringLiteral("SetLED Ctrls"), QStringLiteral("SetLEDCtrl")},
    };
    return named.value(reason, reason);
}

LibraryFailure ErrorReport::report(const QString& reason) {
    const std::optional<qint32> code = lib_.GetLastLibErr();
    // Without GetLastLibErr there is no code: the status is the reason and a blank.
    model_.LastErr->setText(reason + u' ' + (code ? QString::number(*code) : QString()));
    // "Ok" reports no failure of its own, only a code an earlier call left pending.
    const LibraryFailure failure{functionOf(reason), code};
    if (reason != u"Ok")
        failures_.append(failure);
    if (!code)
        return failure;
    if (*code == kMultipleReadersError && reason == u"GetIDDispParms")
        messages_.notice(QStringLiteral(" There was an error, you may have attached multiple "
                                        "readers - Hint: ALL readers must be version > 2.0"));
    if (*code != 0)
        // Either button closes the box; the caller carries on the same way.
        messages_.show({QStringLiteral("Velcon USB Device Error"),
                        QStringLiteral("An error >") + model_.LastErr->text() +
                            QStringLiteral(" < was encountered.  Do you want to continue ?"),
                        Messages::Icon::Critical, Messages::Ok | Messages::Cancel, Messages::Cancel,
                        (reason == u"Ok" ? QStringLiteral("A reader-library call before this "
                                                          "one failed with code %1: %2")
                                               .arg(*code)
                                               .arg(failure.meaning())
                                         : failure.text()) +
                            QStringLiteral("; the run goes on")});
    return failure;
}
