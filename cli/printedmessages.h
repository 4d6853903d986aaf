#pragma once

#include "model/messages.h"

#include <QList>

// Messages of a run from a terminal: each box is printed to standard error as
// "title: text", answered with its default button and kept for the JSON report.
class PrintedMessages : public Messages {
public:
    struct Printed {
        QString title;
        QString text;
    };

    Button show(const Box& box) override;
    QString openFileName(const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&) override { return {}; }

    // The messages printed since the last call, which forgets them.
    QList<Printed> take();
    // The messages printed since the last take.
    const QList<Printed>& printed() const { return printed_; }

private:
    QList<Printed> printed_;
};
