#include "cli/cardformats.h"

#include "cli/commands.h"
#include "cli/session.h"

#include <QJsonArray>

#include <algorithm>
#include <cstdio>

namespace {

const QCommandLineOption kFormats(QStringLiteral("formats"),
                                  QStringLiteral("formats, decode, encode, card, apply, check: the "
                                                 "user's card formats from this JSON file."),
                                  QStringLiteral("FILE"));
const QCommandLineOption kHex(QStringLiteral("hex"),
                              QStringLiteral("decode: the card as the reader's hexadecimal ID."),
                              QStringLiteral("HEX"));
const QCommandLineOption kBitCount(QStringLiteral("bit-count"),
                                   QStringLiteral("decode --hex: the card's bit count."),
                                   QStringLiteral("N"));
const QCommandLineOption kFormat(QStringLiteral("format"),
                                 QStringLiteral("encode: the card format."),
                                 QStringLiteral("NAME"));
const QCommandLineOption kCardFormat(
    QStringLiteral("card-format"),
    QStringLiteral("apply, check: the file's bit counts are those of this card format."),
    QStringLiteral("NAME"));

// encode's field values, in the order of the fields.
const QCommandLineOption& valueOption(cardformats::Field field) {
    static const QCommandLineOption options[] = {
        {QStringLiteral("facility"), QStringLiteral("encode: the facility code."),
         QStringLiteral("N")},
        {QStringLiteral("card"), QStringLiteral("encode: the card number."), QStringLiteral("N")},
        {QStringLiteral("issue"), QStringLiteral("encode: the issue level."), QStringLiteral("N")},
        {QStringLiteral("oem"), QStringLiteral("encode: the OEM code."), QStringLiteral("N")}};
    return options[int(field)];
}

int usage(const QString& text) {
    std::fprintf(stderr, "tormelinctl: %s\nTry 'tormelinctl --help'.\n", qPrintable(text));
    return Report::Usage;
}

QJsonValue number(const std::optional<quint64>& value) {
    return value ? QJsonValue(qint64(*value)) : QJsonValue();
}

// A field's positions: [first, last] for a run of bits, every position for scattered ones.
QJsonValue positionsJson(const QList<int>& positions) {
    if (positions.isEmpty())
        return QJsonValue();
    bool run = true;
    for (qsizetype i = 1; i < positions.size(); ++i)
        run = run && positions.at(i) == positions.at(i - 1) + 1;
    if (run)
        return QJsonArray{positions.first(), positions.last()};
    QJsonArray all;
    for (int position : positions)
        all.append(position);
    return all;
}

QString positionsText(const QJsonValue& positions) {
    if (positions.isNull())
        return QStringLiteral("-");
    QStringList numbers;
    for (const QJsonValue& position : positions.toArray())
        numbers << QString::number(position.toInt());
    return numbers.size() == 2 ? numbers.join(u'-') : numbers.join(u',');
}

QJsonObject formatJson(const cardformats::Format& format) {
    const cardformats::Settability settable = cardformats::settability(format);
    QJsonValue settings;
    if (settable.settings) {
        QJsonObject counts;
        for (const auto& [field, count] : settable.settings->counts())
            counts.insert(field, count);
        counts.insert("mask", settable.settings->mask);
        settings = counts;
    }
    QJsonObject object{{"name", format.name},
                       {"description", format.description},
                       {"bits", format.bits},
                       {"settable", bool(settable.settings)},
                       {"reason", settable.reason.isEmpty() ? QJsonValue() : settable.reason},
                       {"settings", settings},
                       {"source", format.builtIn ? QStringLiteral("built-in") : format.source}};
    for (cardformats::Field field : cardformats::kFields)
        object.insert(cardformats::fieldKey(field), positionsJson(format.positions(field)));
    return object;
}

QString formatLine(const QJsonObject& format) {
    QString line = QStringLiteral("%1 %2 bits  facility %3  card %4")
                       .arg(format["name"].toString(), -14)
                       .arg(format["bits"].toInt())
                       .arg(positionsText(format["facility"]), positionsText(format["card"]));
    for (const char* key : {"issue", "oem"})
        if (!format[key].isNull())
            line += QStringLiteral("  %1 %2").arg(QLatin1String(key), positionsText(format[key]));
    if (format["settable"].toBool())
        return line +
               QStringLiteral("  reader: mask %1").arg(format["settings"]["mask"].toString());
    return line + QStringLiteral("  reader: no, ") + format["reason"].toString();
}

Report formatsCommand(const cardformats::FormatTable& table) {
    Report report(QStringLiteral("formats"));
    QJsonArray formats;
    for (const cardformats::Format& format : table.formats()) {
        const QJsonObject object = formatJson(format);
        formats.append(object);
        report.text << formatLine(object);
    }
    report.extra.insert("formats", formats);
    return report;
}

// BITS, or --hex HEX --bit-count N: the card's bits; empty once the usage error is said.
QString cardBits(const QCommandLineParser& parser, const QStringList& arguments) {
    const bool hex = parser.isSet(kHex);
    if (hex != parser.isSet(kBitCount) || hex == (arguments.size() == 2)) {
        usage(QStringLiteral("decode wants BITS, or --hex HEX with --bit-count N"));
        return {};
    }
    if (!hex) {
        const QString& bits = arguments.at(1);
        if (!bits.isEmpty() &&
            std::all_of(bits.begin(), bits.end(), [](QChar c) { return c == u'0' || c == u'1'; }))
            return bits;
        usage(QStringLiteral("decode wants the card's bits as 0 and 1, first bit first"));
        return {};
    }
    bool ok = false;
    const int count = parser.value(kBitCount).toInt(&ok);
    const QString bits = ok && count > 0 && count <= 128
                             ? cardformats::bitsOfHex(parser.value(kHex), count)
                             : QString();
    if (bits.isEmpty())
        usage(QStringLiteral(
            "--hex wants hexadecimal digits and --bit-count a number from 1 to 128"));
    return bits;
}

Report decodeCommand(const cardformats::FormatTable& table, const QString& bits) {
    Report report(QStringLiteral("decode"));
    QJsonArray formats;
    for (const cardformats::Reading& reading : table.decode(bits)) {
        const QJsonObject object = readingJson(reading);
        formats.append(object);
        report.text << readingLine(object);
    }
    if (formats.isEmpty())
        report.text << QStringLiteral("no known format has %1 bits").arg(bits.size());
    report.extra.insert("bits", bits);
    report.extra.insert("formats", formats);
    return report;
}

QString unknownFormat(const cardformats::FormatTable& table, const QString& name) {
    return QStringLiteral("no card format is named \"%1\"; the nearest are %2")
        .arg(name, table.nearestNames(name).join(QStringLiteral(", ")));
}

Report encodeCommand(const cardformats::FormatTable& table, const QCommandLineParser& parser) {
    Report report(QStringLiteral("encode"));
    const auto fail = [&](const QString& text) {
        PrintedMessages messages;
        messages.notice(text, programTitle());
        report.messages += messages.take();
        report.extra.insert("reason", text);
        report.worsen(Report::Usage);
        return report;
    };
    if (!parser.isSet(kFormat) || !parser.isSet(valueOption(cardformats::Field::Card)))
        return fail(QStringLiteral("encode wants --format NAME and --card N"));
    const cardformats::Format* format = table.find(parser.value(kFormat));
    if (!format)
        return fail(unknownFormat(table, parser.value(kFormat)));
    cardformats::Values values;
    for (cardformats::Field field : cardformats::kFields) {
        if (!parser.isSet(valueOption(field)))
            continue;
        bool ok = false;
        values.value(field) = parser.value(valueOption(field)).toULongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("--%1 wants a whole number from 0")
                            .arg(cardformats::fieldKey(field)));
    }
    const cardformats::Encoding encoding = cardformats::encode(*format, values);
    if (!encoding.error.isEmpty())
        return fail(encoding.error);
    report.extra.insert("format", format->name);
    report.extra.insert("bits", encoding.bits);
    report.extra.insert("hex", cardformats::hexOfBits(encoding.bits));
    report.text << encoding.bits << cardformats::hexOfBits(encoding.bits);
    return report;
}

} // namespace

QList<QCommandLineOption> cardFormatOptions() {
    QList<QCommandLineOption> options{kFormats, kHex, kBitCount, kFormat, kCardFormat};
    for (cardformats::Field field : cardformats::kFields)
        options << valueOption(field);
    return options;
}

void takeCardFormatOptions(const QCommandLineParser& parser, CommandOptions& options) {
    options.formatsFile = parser.value(kFormats);
    options.cardFormat = parser.value(kCardFormat);
}

cardformats::FormatTable formatTable(const QString& formatsFile,
                                     QList<PrintedMessages::Printed>& messages) {
    QStringList problems;
    cardformats::FormatTable table =
        cardformats::FormatTable::withUserFormats(formatsFile, problems);
    PrintedMessages printed;
    for (const QString& problem : problems)
        printed.notice(problem, programTitle());
    messages += printed.take();
    return table;
}

std::optional<int> runCardFormatCommand(const QCommandLineParser& parser,
                                        const QStringList& arguments) {
    const QString command = arguments.first();
    if (command != u"formats" && command != u"decode" && command != u"encode")
        return std::nullopt;
    if (command != u"decode" && arguments.size() != 1)
        return usage(QStringLiteral("%1 takes no file").arg(command));
    if (command == u"decode" && arguments.size() > 2)
        return usage(QStringLiteral("decode takes one card's bits"));
    QString bits;
    if (command == u"decode") {
        bits = cardBits(parser, arguments);
        if (bits.isEmpty())
            return Report::Usage;
    }
    QList<PrintedMessages::Printed> messages;
    const cardformats::FormatTable table = formatTable(parser.value(kFormats), messages);
    Report report = command == u"formats"  ? formatsCommand(table)
                    : command == u"decode" ? decodeCommand(table, bits)
                                           : encodeCommand(table, parser);
    report.messages = messages + report.messages;
    printReport(report, parser.isSet(QStringLiteral("json")));
    return report.status;
}

QJsonObject readingJson(const cardformats::Reading& reading) {
    return {{"name", reading.name},         {"facility", number(reading.facility)},
            {"card", qint64(reading.card)}, {"issue", number(reading.issue)},
            {"oem", number(reading.oem)},   {"parity", reading.parityOk ? "ok" : "fail"}};
}

QString readingLine(const QJsonObject& reading) {
    QString line = reading["name"].toString().leftJustified(14);
    for (const char* key : {"facility", "card", "issue", "oem"})
        if (!reading[key].isNull())
            line += QStringLiteral("%1 %2  ").arg(QLatin1String(key)).arg(reading[key].toInteger());
    return line + QStringLiteral("parity ") + reading["parity"].toString();
}

bool takeCardFormatCounts(ReaderSession& s, const CommandOptions& o, Report& report) {
    if (o.cardFormat.isEmpty())
        return true;
    const cardformats::FormatTable table = formatTable(o.formatsFile, report.messages);
    const cardformats::Format* format = table.find(o.cardFormat);
    const cardformats::Settability settable =
        format ? cardformats::settability(*format) : cardformats::Settability{};
    if (!settable.settings) {
        const QString text =
            format ? QStringLiteral("a reader cannot be set for the card format %1: %2")
                         .arg(format->name, settable.reason)
                   : unknownFormat(table, o.cardFormat);
        s.messages.notice(text, programTitle());
        report.messages += s.messages.take();
        report.extra.insert("reason", text);
        report.worsen(Report::Usage);
        return false;
    }
    s.overFile.clear();
    for (const auto& [field, count] : settable.settings->counts())
        s.overFile.append({field, QString::number(count)});
    return true;
}
