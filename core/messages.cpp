/*
 * Builds the notice and yes/no boxes on top of show, and supplies a variant that logs each box and
 * answers with its default button instead of waiting for a person.
 */
#include "core/messages.h"

#include <QCoreApplication>
#include <QFile>

QString Messages::applicationTitle() {
    return QCoreApplication::applicationName();
}

void Messages::notice(const QString& text, const QString& title) {
    show({title.isEmpty() ? applicationTitle() : title, text, Icon::None, Ok, Ok});
}

// No is the default, so LoggedMessages makes this return false.
bool Messages::askYesNo(const QString& text, const QString& title) {
    return show({title.isEmpty() ? applicationTitle() : title, text, Icon::Critical, Yes | No,
                 No}) == Yes;
}

Messages::Button Messages::defaultAnswer(const Box& box) {
    if (box.defaultButton != NoButton)
        return box.defaultButton;
    // Ok is tried before Yes; a box offering neither yields NoButton.
    for (Button button : {Ok, Yes})
        if (box.buttons & button)
            return button;
    return NoButton;
}

QString LoggedMessages::configuredLog() {
    return qEnvironmentVariable("TORMELIN_MESSAGE_LOG");
}

Messages::Button LoggedMessages::show(const Box& box) {
    QFile log(logPath_);
    if (log.open(QIODevice::Append)) {
        QString text = box.text;
        // Keeps a multi-line text on one log line.
        text.replace(u'\n', QStringLiteral("\\n"));
        log.write((box.title + u'\t' + text + u'\n').toUtf8());
    }
    return defaultAnswer(box);
}
