// Outcomes of Quorvex's eight methods over seeded random inputs, called by name on a control
// as the program calls it. Every call is written down as one line: the inputs, whether the
// call was found, its result, the by-reference arguments after it, and the error number and
// text when it failed. The lines of each method are summed up in a SHA-256 digest, so that
// the outcomes of one build can be kept in a small file and compared with another build's.
#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

class QObject;

namespace QuorvexOutcomes {

struct Digest {
    QByteArray method;
    int calls = 0;
    QByteArray sha256; // hexadecimal
};

// Every line written, with the method's name, for a dump.
using LineSink = std::function<void(const QByteArray& method, const QByteArray& line)>;

// Calls each method of control on its own seeded input stream (the same on every build and
// platform) and returns one digest per method, in dispatch order.
QList<Digest> record(QObject* control, const LineSink& sink = {});

// The digest file: "method calls sha256" per line, "#" starts a comment.
QByteArray toText(const QList<Digest>& digests);
QList<Digest> fromText(const QByteArray& text);

} // namespace QuorvexOutcomes
