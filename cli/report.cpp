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

QJsonObject readerJson(const ReaderReport& r) {
    QJsonArray differences;
    for (const Difference& d : r.differences)
        differences.append(QJsonObject{
            {"field", d.field}, {"label", d.label}, {"file", d.file}, {"reader", d.reader}});
    QJsonObject object{{"address", r.reader.address},
                       {"kind", r.reader.kind},
                       {"port", r.reader.port},
                       {"firmware", r.reader.firmware},
                       {"status", r.status},
                       {"differences", differences},
                       {"messages", messagesJson(r.messages)}};
    object.insert("backup", r.backup.isEmpty() ? QJsonValue() : QJsonValue(r.backup));
    return object;
}

} // namespace

QJsonObject Report::toJson() const {
    QJsonObject object = extra;
    object.insert("command", command);
    object.insert("status", status);
    QJsonArray array;
    for (const ReaderReport& r : readers)
        array.append(readerJson(r));
    object.insert("readers", array);
    object.insert("messages", messagesJson(messages));
    return object;
}

QStringList readerLines(const QList<ReaderReport>& readers, bool withStatus) {
    QStringList lines{QStringLiteral("%1 %2 %3 %4")
                          .arg(QStringLiteral("ADDRESS"), -8)
                          .arg(QStringLiteral("KIND"), -6)
                          .arg(QStringLiteral("PORT"), -5)
                          .arg(QStringLiteral("FIRMWARE"), -9)};
    if (withStatus)
        lines.first() += QStringLiteral(" STATUS");
    lines.first() = lines.first().trimmed();
    for (const ReaderReport& r : readers) {
        QString line = QStringLiteral("%1 %2 %3 %4")
                           .arg(r.reader.address, -8)
                           .arg(r.reader.kind, -6)
                           .arg(r.reader.port.isEmpty() ? QStringLiteral("-") : r.reader.port, -5)
                           .arg(r.reader.firmware, -9);
        if (withStatus)
            line += u' ' + r.status;
        lines << line.trimmed();
    }
    return lines;
}

void printReport(const Report& report, bool json) {
    const QByteArray out =
        json ? QJsonDocument(report.toJson()).toJson(QJsonDocument::Indented)
             : (report.text.isEmpty() ? QString() : report.text.join(u'\n') + u'\n').toLocal8Bit() +
                   report.raw;
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    std::fflush(stdout);
}
