#pragma once

#include "cli/printedmessages.h"
#include "cli/session.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

// What a command did with one reader.
enum class ReaderStatus {
    None, // nothing yet
    Found,
    Read,
    Equal,
    Differs,
    Written,
    Unchanged,
    Failed,
};
// The status as the table and the JSON print it: "found", "read", "equal" ...
QString statusText(ReaderStatus status);

// What a command found for one reader.
// The title of the notices tormelinctl gives of its own (the window's carry the window's title).
inline QString programTitle() {
    return QStringLiteral("tormelinctl");
}

struct ReaderReport {
    ReaderInfo reader;
    ReaderStatus status = ReaderStatus::None;
    QList<Difference> differences;
    QString backup;
    QList<PrintedMessages::Printed> messages;
    // A failed reader: why, in words, and the library call that failed, when one did.
    QString reason;
    std::optional<LibraryFailure> failure;
    // What the run did not do as the file or the backup says, though it went on.
    QStringList warnings;

    // Marks the reader failed: `what` went wrong, the first failed library call the cause.
    void fail(const QString& what, const QList<LibraryFailure>& calls = {});
};

// The failed call as a list of calls: empty when there is none.
inline QList<LibraryFailure> failureList(const std::optional<LibraryFailure>& failure) {
    return failure ? QList<LibraryFailure>{*failure} : QList<LibraryFailure>{};
}

// What a command found, printed as short text or as one JSON document.
struct Report {
    // The exit statuses, as the unattended run's.
    enum Status { Success = 0, Differs = 1, Usage = 2, FileRefused = 3, NoReader = 4, Failed = 5 };
    // The shape of the JSON document, as "schema": raised when a key changes its meaning or
    // goes away (a new key leaves it), so that a reader of the document (the Ansible
    // collection) can tell a shape it does not know from one it does.
    static constexpr int kSchema = 1;

    explicit Report(QString commandName) : command(std::move(commandName)) {}

    QString command;
    int status = Success;
    QList<ReaderReport> readers;
    // The messages printed outside any reader's turn (connecting, a refused file).
    QList<PrintedMessages::Printed> messages;
    // Further keys of the JSON document.
    QJsonObject extra;
    // The text result, one line each, for standard output without --json.
    QStringList text;
    // Bytes written to standard output as they are, after the text (show's file).
    QByteArray raw;
    // Printed already as it went (card --watch): nothing more to print at the end.
    bool silent = false;

    // Raises the status to `worse` unless it is worse already.
    void worsen(int worse) { status = std::max(status, worse); }
    QJsonObject toJson() const;
};

// On standard output: the JSON document, or the text and then the raw bytes.
void printReport(const Report& report, bool json);

// "INDEX ADDRESS KIND PORT FIRMWARE STATUS": one aligned line a reader, then a line for each
// failed reader's reason and each warning.
QStringList readerLines(const QList<ReaderReport>& readers, bool withStatus);

// "reader at index 1 (address 5)"; the address "-" when the reader could not be asked.
QString readerName(const ReaderInfo& reader);
QString addressText(const ReaderInfo& reader);

// The JSON of a failed library call: {"function", "code"}, the code null when there is none.
QJsonObject failureJson(const LibraryFailure& failure);
