// tormelinctl's card formats: the commands formats, decode and encode (no reader, no lock),
// the table that card decodes by, and the bit counts apply and check take from a format.
#pragma once

#include "cli/report.h"
#include "filter/cardformats.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QJsonObject>

#include <optional>

class ReaderSession;
struct CommandOptions;

// --formats, --card-format and the options of decode and encode.
QList<QCommandLineOption> cardFormatOptions();
// The card-format options a reader's command takes (--formats, --card-format).
void takeCardFormatOptions(const QCommandLineParser& parser, CommandOptions& options);

// Runs formats, decode or encode when the command is one of them: its exit status. Nothing
// for another command.
std::optional<int> runCardFormatCommand(const QCommandLineParser& parser,
                                        const QStringList& arguments);

// The built-in formats and the user's (--formats FILE, or the user's file); each format or
// file refused is said on standard error and kept in `messages`.
cardformats::FormatTable formatTable(const QString& formatsFile,
                                     QList<PrintedMessages::Printed>& messages);

// {"name", "facility", "card", "issue", "oem", "parity": "ok" | "fail"}, null for a field the
// format lacks; and the same as a line of text.
QJsonObject readingJson(const cardformats::Reading& reading);
QString readingLine(const QJsonObject& reading);

// apply and check --card-format NAME: the format's four bit counts, put over the file's
// after each load. False with the report's reason and status when the format is unknown or
// the reader cannot be set for it.
bool takeCardFormatCounts(ReaderSession& s, const CommandOptions& o, Report& report);
