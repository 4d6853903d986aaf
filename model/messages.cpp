#include "model/messages.h"

#include <QCoreApplication>
#include <QFile>

QString Messages::applicationTitle() {
    return QCoreApplication::applicationName();
}

void Messages::notice(const QString& text, const QString& title) {
    show({title.isEmpty() ? applicationTitle() : title, text, Icon::None, Ok, Ok});
}

bool Messages::askYesNo(const QString& text, const QString& title) {
    return show({title.isEmpty() ? applicationTitle() : title, text, Icon::Critical, Yes | No,
                 No}) == Yes;
}

Messages::Button Messages::defaultAnswer(const Box& box) {
    if (box.defaultButton != NoButton)
        return box.defaultButton;
    for (Button button : {Ok, Yes})
        if (box.buttons & button)
            return button;
    return NoButton;
}

// The backslash is escaped first, so that the backslashes the other escapes bring are not
// escaped again. A NUL or escape character taken from a file must not cut or recolour a line.
QString Messages::oneLine(QString text) {
    static const std::pair<char16_t, QLatin1StringView> escapes[] = {
        {u'\\', QLatin1StringView("\\\\")},
        {u'\n', QLatin1StringView("\\n")},
        {u'\r', QLatin1StringView("\\r")},
        {u'\t', QLatin1StringView("\\t")}};
    for (const auto& [character, escape] : escapes)
        text.replace(character, escape);
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            escaped += c;
    return escaped;
}

QString LoggedMessages::configuredLog() {
    return qEnvironmentVariable("TORMELIN_MESSAGE_LOG");
}

Messages::Button LoggedMessages::show(const Box& box) {
    QFile log(logPath_);
    if (log.open(QIODevice::Append))
        log.write((oneLine(box.title) + u'\t' + oneLine(box.text) + u'\n').toUtf8());
    return defaultAnswer(box);
}
