#include "cli/printedmessages.h"

#include <cstdio>

namespace {

QString buttonName(Messages::Button button) {
    switch (button) {
    case Messages::Ok:
        return QStringLiteral("OK");
    case Messages::Cancel:
        return QStringLiteral("Cancel");
    case Messages::Yes:
        return QStringLiteral("Yes");
    case Messages::No:
        return QStringLiteral("No");
    case Messages::NoButton:
        break;
    }
    return QStringLiteral("nothing");
}

// Nobody on a terminal can answer a question: it is said as what happened and what was
// answered for the user.
QString printedText(const Messages::Box& box, Messages::Button answer) {
    const bool question = (box.buttons & ~Messages::Ok) != 0;
    if (!question)
        return box.text;
    const QString what =
        box.statement.isEmpty() ? QStringLiteral("asked \"%1\"").arg(box.text) : box.statement;
    return QStringLiteral("%1 (answered %2 for the user)").arg(what, buttonName(answer));
}

} // namespace

Messages::Button PrintedMessages::show(const Box& box) {
    const QString title = box.title.isEmpty() ? applicationTitle() : box.title;
    const Button answer = defaultAnswer(box);
    const QString text = printedText(box, answer);
    // Control characters from a file would cut the line short or act on the terminal.
    const QByteArray line =
        (oneLine(title) + QStringLiteral(": ") + oneLine(text) + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
    printed_.append({title, text});
    return answer;
}

QList<PrintedMessages::Printed> PrintedMessages::take() {
    return std::exchange(printed_, {});
}
