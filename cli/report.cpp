#include "cli/report.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace {

QJsonArray messagesJson(const QList<PrintedMessages::Printed>& messages) {
    QJsonArray array;
    for (const auto& message : messages)
        array.append(QJsonObject{{"title", message.title}, {"text", message.text}});
    return array;
}

} // namespace

QString statusText(ReaderStatus status) {
    switch (status) {
    case ReaderStatus::None:
        break;
    case ReaderStatus::Found:
        return QStringLiteral("found");
    case ReaderStatus::Read:
        return QStringLiteral("read");
    case ReaderStatus::Equal:
        return QStringLiteral("equal");
    case ReaderStatus::Differs:
        return QStringLiteral("differs");
    case ReaderStatus::Written:
        return QStringLiteral("written");
    case ReaderStatus::Unchanged:
        return QStringLiteral("unchanged");
    case ReaderStatus::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

void ReaderReport::fail(const QString& what, const QList<LibraryFailure>& calls) {
    status = ReaderStatus::Failed;
    failure = calls.isEmpty() ? std::nullopt : std::optional<LibraryFailure>(calls.first());
    reason = failure ? what + QStringLiteral(" (") + failure->text() + u')' : what;
}

QJsonObject failureJson(const LibraryFailure& failure) {
    return {{"function", failure.function},
            {"code", failure.code ? QJsonValue(qint64(*failure.code)) : QJsonValue()},
            {"meaning", failure.meaning()}};
}

namespace {

QJsonObject readerJson(const ReaderReport& r) {
    QJsonArray differences;
    for (const Difference& d : r.differences)
        differences.append(QJsonObject{
            {"field", d.field}, {"label", d.label}, {"file", d.file}, {"reader", d.reader}});
    QJsonObject object{{"index", r.reader.index},
                       {"address", r.reader.address < 0 ? QJsonValue() : r.reader.address},
                       {"kind", r.reader.kind},
                       {"port", r.reader.port},
                       {"firmware", r.reader.firmware},
                       {"status", statusText(r.status)},
                       {"differences", differences},
                       {"messages", messagesJson(r.messages)}};
    object.insert("backup", r.backup.isEmpty() ? QJsonValue() : QJsonValue(r.backup));
    if (!r.reason.isEmpty()) {
        object.insert("reason", r.reason);
        object.insert("failure",
                      r.failure ? failureJson(*r.failure)
                                : QJsonObject{{"function", QJsonValue()}, {"code", QJsonValue()}});
    }
    if (!r.warnings.isEmpty())
        object.insert("warnings", QJsonArray::fromStringList(r.warnings));
    return object;
}

} // namespace

QJsonObject Report::toJson() const {
    QJsonObject object = extra;
    object.insert("schema", kSchema);
    object.insert("command", command);
    object.insert("status", status);
    QJsonArray array;
    for (const ReaderReport& r : readers)
        array.append(readerJson(r));
    object.insert("readers", array);
    object.insert("messages", messagesJson(messages));
    return object;
}

QString addressText(const ReaderInfo& reader) {
    return reader.address < 0 ? QStringLiteral("-") : QString::number(reader.address);
}

QString readerName(const ReaderInfo& reader) {
    return QStringLiteral("reader at index %1 (address %2)")
        .arg(reader.index)
        .arg(addressText(reader));
}

QStringList readerLines(const QList<ReaderReport>& readers, bool withStatus) {
    const auto line = [withStatus](const QStringList& words) {
        QString text = QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(words[0], -6)
                           .arg(words[1], -8)
                           .arg(words[2], -6)
                           .arg(words[3], -5)
                           .arg(words[4], -9);
        if (withStatus)
            text += u' ' + words[5];
        return text.trimmed();
    };
    QStringList lines{line({"INDEX", "ADDRESS", "KIND", "PORT", "FIRMWARE", "STATUS"})};
    QStringList notes;
    for (const ReaderReport& r : readers) {
        lines << line({QString::number(r.reader.index), addressText(r.reader),
                       r.reader.kind.isEmpty() ? QStringLiteral("-") : r.reader.kind,
                       r.reader.port.isEmpty() ? QStringLiteral("-") : r.reader.port,
                       r.reader.firmware, statusText(r.status)});
        const QString name = readerName(r.reader);
        // A reason may quote a file's text: control characters are escaped, as on stderr.
        if (!r.reason.isEmpty())
            notes << name + QStringLiteral(" failed: ") + Messages::oneLine(r.reason);
        for (const QString& warning : r.warnings)
            notes << name + QStringLiteral(" warning: ") + Messages::oneLine(warning);
    }
    return lines + notes;
}

void printReport(const Report& report, bool json) {
    const QByteArray out =
        json ? QJsonDocument(report.toJson()).toJson(QJsonDocument::Indented)
             : (report.text.isEmpty() ? QString() : report.text.join(u'\n') + u'\n').toLocal8Bit() +
                   report.raw;
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    std::fflush(stdout);
}
