#include "cli/printedmessages.h"

#include <cstdio>

Messages::Button PrintedMessages::show(const Box& box) {
    const QString title = box.title.isEmpty() ? applicationTitle() : box.title;
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(box.text));
    printed_.append({title, box.text});
    return defaultAnswer(box);
}

QList<PrintedMessages::Printed> PrintedMessages::take() {
    return std::exchange(printed_, {});
}
