// provision: a bench of new readers. Waits for readers to be plugged in and configures each
// one that appears, in turn, with the file and (when asked) an address of its own; prints a
// line and appends a log row for each.
#include "cli/commands.h"
#include "cli/stopsignal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstdio>
#include <optional>

namespace {

// The highest address the window's New Address writes.
constexpr int kHighestAddress = 15;

// A reader as one look at the attached readers shows it, without the run lock and without
// the form: what tells it from the readers beside it.
struct Attached {
    int address = 0;
    qint16 versionWord = 0;
    bool operator==(const Attached&) const = default;
};

// What provisioning did with one reader: one printed line, one log row.
struct Outcome {
    QString time;
    int index = 0;
    int oldAddress = -1; // -1: the reader could not be asked
    int address = -1;
    QString firmware;
    ReaderStatus status = ReaderStatus::None; // written, unchanged or failed
    QString reason;
    QStringList fields;
    QString backup;
};

// ---- looking for readers -------------------------------------------------------------

// The readers attached now, straight from the library: no message, no form, no lock, so
// that waiting disturbs no other run. Empty when none (or the connection fails).
QList<Attached> lookForReaders(ReaderLibrary& lib, const ConnectionChoice& choice) {
    qint32 versionWord = 0;
    bool connected = false;
    if (choice.rs232) {
        lib.SetDevTypeSrch(1);
        if (choice.lastPort == 0) {
            connected = lib.ComConnectPort(qint16(choice.firstPort), versionWord) != 0;
        } else {
            lib.SetComSrchRange(qint16(choice.firstPort), qint16(choice.lastPort));
            connected = lib.ComConnect(versionWord) != 0;
        }
    } else {
        connected = lib.USBConnect(versionWord) != 0;
    }
    QList<Attached> attached;
    const int count = connected ? lib.GetDevCnt() : 0;
    for (int i = 0; i < count; ++i) {
        lib.SetActDev(qint16(i));
        // The connection that follows reports the last error: it is left alone. A failure
        // without a code shows here as address 0; the reader is asked again, fully, before
        // it is configured.
        std::optional<LibraryFailure> failure;
        attached.append({askAddress(lib, failure, false), lib.GetDID()});
    }
    if (choice.rs232)
        lib.ComDisconnect();
    else
        lib.USBDisconnect();
    return attached;
}

// The positions in `now` of readers that were not attached at the look before: `before`
// and `now` are aligned in order (the longest common subsequence), as the library keeps
// the order of the readers that stay.
QList<int> appeared(const QList<Attached>& before, const QList<Attached>& now) {
    const qsizetype m = before.size();
    const qsizetype n = now.size();
    QList<QList<int>> common(m + 1, QList<int>(n + 1, 0));
    for (qsizetype i = m - 1; i >= 0; --i)
        for (qsizetype j = n - 1; j >= 0; --j)
            common[i][j] = before[i] == now[j] ? common[i + 1][j + 1] + 1
                                               : std::max(common[i + 1][j], common[i][j + 1]);
    QList<int> fresh;
    qsizetype i = 0;
    for (qsizetype j = 0; j < n;) {
        if (i < m && before[i] == now[j] && common[i][j] == common[i + 1][j + 1] + 1) {
            ++i;
            ++j;
        } else if (i < m && common[i + 1][j] >= common[i][j + 1]) {
            ++i; // removed
        } else {
            fresh << int(j++);
        }
    }
    return fresh;
}

// ---- configuring one reader ----------------------------------------------------------

// The reader at this position made active and read into the form, as the list reads it
// now; nothing when it cannot be, with why.
std::optional<ReaderInfo> selectAt(ReaderSession& s, int position, QString& why,
                                   bool* unasked = nullptr) {
    const std::optional<ReaderInfo> reader = s.attached().byIndex(position);
    if (!reader) {
        why = QStringLiteral("it is no longer attached");
        return std::nullopt;
    }
    if (unasked)
        *unasked = reader->address < 0;
    if (reader->failure) {
        why = QStringLiteral("the reader could not be asked for its address (%1)")
                  .arg(reader->failure->text());
        return std::nullopt;
    }
    why = whyNotSelected(s.select(*reader), *reader);
    return why.isEmpty() ? reader : std::nullopt;
}

// Why a write left the reader without the file: the library call that ended it, its code
// and what the code means, as every other command words it; or why it was refused.
QString writeFailure(const WriteOutcome& outcome) {
    switch (outcome.status) {
    case WriteOutcome::Status::NotConnected:
        return Writing::notConnectedMessage();
    case WriteOutcome::Status::Refused:
        return outcome.refusal->text();
    case WriteOutcome::Status::Failed:
        if (outcome.failure)
            return outcome.failure->text();
        break;
    case WriteOutcome::Status::Unchanged:
    case WriteOutcome::Status::Written:
        break;
    }
    return QStringLiteral("failed");
}

// "(GetFlags failed with code 1048600: ...)"; empty without a failure.
QString failureText(const std::optional<LibraryFailure>& failure) {
    return failure ? u'(' + failure->text() + u')' : QString();
}

class Provisioning {
public:
    Provisioning(ReaderSession& s, const CommandOptions& o) : s_(s), o_(o) {
        next_ = o.addressFrom;
    }

    // Configures the reader seen at `position`; `attached` is the look that saw it, its
    // entry updated to the reader's new address.
    Outcome configure(int position, QList<Attached>& attached) {
        Outcome out;
        out.index = position;
        out.oldAddress = attached[position].address;
        out.address = out.oldAddress;
        s_.takeFailures(); // what an earlier reader left is not this one's reason
        attempted_ = -1;
        const QString failure = run(position, attached, out);
        if (!failure.isEmpty()) {
            out.status = ReaderStatus::Failed;
            out.reason = failure;
            addressAfterFailure(position, out);
        }
        // An address the reader took is never given to another reader, even when the reader
        // failed after taking it.
        if (attempted_ >= 0 && out.address != out.oldAddress)
            handedOut_.insert(attempted_);
        // The next run may configure readers while this one waits.
        s_.model.CheckCnct->setState(0);
        s_.model.CheckCnct232->setState(0);
        s_.form.runLock.release();
        s_.messages.take();
        out.time = QDateTime::currentDateTime().toString(Qt::ISODate);
        if (out.address >= 0) // a reader that cannot be asked stays as the look saw it
            attached[position].address = out.address;
        return out;
    }

    // Why the file was refused; empty while it is taken.
    const QString& fileRefusal() const { return fileRefusal_; }

private:
    // A write that failed after the new address was set leaves the reader with it, when
    // giving the old one back failed too: the reader is asked which it holds, and the next
    // look knows it by that. A reader that cannot be asked may hold the new one.
    void addressAfterFailure(int position, Outcome& out) {
        if (attempted_ < 0)
            return;
        std::optional<LibraryFailure> failure;
        if (!s_.form.model.isConnected() || !s_.lib.SetActDev(qint16(position)))
            failure = LibraryFailure{QStringLiteral("SetActDev"), s_.lib.GetLastLibErr()};
        // Leaving the connection reports the last error: it is left alone.
        const int holds = failure ? -1 : askAddress(s_.lib, failure, false);
        if (holds == out.oldAddress)
            return;
        out.address = holds;
        out.reason += holds < 0 ? QStringLiteral("; its address cannot be asked (%1), so address "
                                                 "%2 is not given to another reader")
                                      .arg(failure->text())
                                      .arg(attempted_)
                                : QStringLiteral("; it keeps address %1 (its address %2 could not "
                                                 "be given back)")
                                      .arg(holds)
                                      .arg(out.oldAddress);
    }

    // Empty when done, otherwise why not.
    QString run(int position, const QList<Attached>& attached, Outcome& out) {
        if (const QString refusal = s_.connect(o_.connection); !refusal.isEmpty())
            return refusal;
        QString why;
        bool unasked = false;
        const std::optional<ReaderInfo> info = selectAt(s_, position, why, &unasked);
        if (unasked)
            out.oldAddress = out.address = -1; // no address is made up for it
        if (!info)
            return QStringLiteral("the reader could not be read: ") + why;
        out.firmware = info->firmware;
        if (info->address != attached[position].address ||
            s_.lib.GetDID() != attached[position].versionWord)
            return QStringLiteral("the reader was removed before it could be configured");
        out.oldAddress = out.address = info->address;
        const FileComparison comparison = s_.compareWithFile(o_.file);
        if (comparison.outcome == FileComparison::Outcome::FileRefused) {
            fileRefusal_ = comparison.why;
            return comparison.why;
        }
        if (comparison.outcome == FileComparison::Outcome::ReadFailed)
            return QStringLiteral("the reader could not be read: ") + comparison.why + u' ' +
                   failureText(comparison.failure);
        for (const Difference& d : comparison.differences)
            out.fields << d.field;
        if (!o_.noBackup) {
            QString problem;
            out.backup = backUp(s_, o_.backupDir.isEmpty() ? defaultBackupDir() : o_.backupDir,
                                *info, comparison.readerText, problem);
            if (out.backup.isEmpty())
                return problem;
        }
        const int address = newAddress(position, attached);
        if (address > kHighestAddress)
            return QStringLiteral("no free address left from %1 to %2")
                .arg(o_.addressFrom)
                .arg(kHighestAddress);
        s_.model.LuidEntry->setText(address < 0 ? QString() : QString::number(address));
        attempted_ = address;
        const WriteOutcome written = s_.form.writing.write();
        switch (written.status) {
        case WriteOutcome::Status::Unchanged:
            out.fields.clear();
            out.status = ReaderStatus::Unchanged;
            if (address >= 0)
                next_ = address + 1;
            return {};
        case WriteOutcome::Status::Written:
            break;
        case WriteOutcome::Status::NotConnected:
        case WriteOutcome::Status::Refused:
        case WriteOutcome::Status::Failed:
            return writeFailure(written);
        }
        // Read back: the reader must now hold the file, and the address it reports is the one
        // it has.
        const std::optional<ReaderInfo> after = selectAt(s_, position, why);
        if (!after)
            return QStringLiteral("written but not verified: ") + why + u' ' +
                   failureText(s_.takeFailures().value(0));
        out.address = after->address;
        if (address >= 0 && after->address != address)
            return QStringLiteral("the reader answers with address %1, not %2, after the write")
                .arg(after->address)
                .arg(address);
        if (address >= 0)
            next_ = address + 1;
        const FileComparison back = s_.compareWithFile(o_.file);
        if (back.outcome == FileComparison::Outcome::ReadFailed)
            return QStringLiteral("written but not verified: ") + back.why + u' ' +
                   failureText(back.failure);
        if (back.outcome != FileComparison::Outcome::Equal)
            return QStringLiteral("the reader does not hold the file after the write");
        out.status = ReaderStatus::Written;
        return {};
    }

    // The next address from --address-from that no other attached reader has, and that this
    // run has not given to a reader yet (a failed write gives the reader its old address
    // back, and its new one to the next reader); -1 when the readers keep their addresses.
    int newAddress(int position, const QList<Attached>& attached) const {
        if (next_ < 0)
            return -1;
        const auto taken = [&](int address) {
            for (qsizetype i = 0; i < attached.size(); ++i)
                if (i != position && attached[i].address == address)
                    return true;
            return false;
        };
        int address = next_;
        while (address <= kHighestAddress && (taken(address) || handedOut_.contains(address)))
            ++address;
        return address;
    }

    ReaderSession& s_;
    const CommandOptions& o_;
    int next_ = -1;
    // The address the write of the reader in progress gives it; -1 when none.
    int attempted_ = -1;
    // The addresses readers of this run took, also those that failed after taking one.
    QSet<int> handedOut_;
    QString fileRefusal_;
};

// ---- what is printed and logged ------------------------------------------------------

// An address as a line or a log row shows it: "-" (or nothing) when the reader could not be asked.
QString addressShown(int address, const QString& unknown = QStringLiteral("-")) {
    return address < 0 ? unknown : QString::number(address);
}

QJsonValue addressJson(int address) {
    return address < 0 ? QJsonValue() : QJsonValue(address);
}

QJsonObject outcomeJson(const Outcome& o) {
    return {{"time", o.time},
            {"index", o.index},
            {"old_address", addressJson(o.oldAddress)},
            {"address", addressJson(o.address)},
            {"firmware", o.firmware},
            {"status", statusText(o.status)},
            {"reason", o.reason.isEmpty() ? QJsonValue() : QJsonValue(o.reason)},
            {"fields", QJsonArray::fromStringList(o.fields)},
            {"backup", o.backup.isEmpty() ? QJsonValue() : QJsonValue(o.backup)}};
}

QString outcomeLine(const Outcome& o) {
    QString line =
        QStringLiteral("%1  reader %2  address %3 -> %4  firmware %5  %6")
            .arg(o.time)
            .arg(o.index)
            .arg(addressShown(o.oldAddress), addressShown(o.address))
            .arg(o.firmware.isEmpty() ? QStringLiteral("-") : o.firmware, statusText(o.status));
    if (!o.reason.isEmpty())
        line += QStringLiteral(": ") + o.reason;
    if (!o.fields.isEmpty())
        line += QStringLiteral("  fields: ") + o.fields.join(u' ');
    if (!o.backup.isEmpty())
        line += QStringLiteral("  backup: ") + o.backup;
    return line;
}

void printLine(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// One field of a CSV row: quoted when it holds a comma, a quote or a line end.
QString csvField(QString text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n'))
        return text;
    return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QByteArray csvRow(const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields)
        quoted << csvField(field);
    return quoted.join(u',').toUtf8() + "\r\n";
}

// Appends the row to the log, with the header first when the log is new; empty when done,
// otherwise why not.
QString appendToLog(const QString& path, const Outcome& o) {
    QFile log(path);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return log.errorString();
    QByteArray text;
    if (log.size() == 0)
        text = csvRow({"time", "index", "old_address", "address", "firmware", "status", "reason",
                       "fields", "backup"});
    text += csvRow({o.time, QString::number(o.index), addressShown(o.oldAddress, {}),
                    addressShown(o.address, {}), o.firmware, statusText(o.status), o.reason,
                    o.fields.join(u' '), o.backup});
    if (log.write(text) != text.size() || !log.flush())
        return log.errorString();
    return {};
}

} // namespace

Report provisionCommand(ReaderSession& s, const CommandOptions& o) {
    Report report(QStringLiteral("provision"));
    report.silent = true;
    if (!fileAccepted(s, o.file, report))
        return report;
    // Readers come for as long as it runs: each is compared with the file as it is then.
    s.forgetFile();
    stopsignal::catchStopSignals();
    std::fputs("Waiting for readers; plug them in one after another. Ctrl+C ends.\n", stderr);

    Provisioning provisioning(s, o);
    int written = 0;
    int unchanged = 0;
    int failed = 0;
    int unlogged = 0; // rows the log could not take
    QList<Attached> before;
    bool stop = false;
    while (!stop && (o.count <= 0 || written + unchanged + failed < o.count)) {
        QList<Attached> now = lookForReaders(s.lib, o.connection);
        if (s.lib.loadedFile().isEmpty()) {
            std::fprintf(stderr, "tormelinctl: the reader library %s cannot be loaded\n",
                         qPrintable(s.lib.fileName()));
            report.worsen(Report::NoReader);
            return report;
        }
        for (int position : appeared(before, now)) {
            const Outcome outcome = provisioning.configure(position, now);
            if (const QString& why = provisioning.fileRefusal(); !why.isEmpty()) {
                std::fprintf(stderr,
                             "tormelinctl: the configuration file %s is refused: %s; nothing "
                             "was written to a reader.\n",
                             qPrintable(QFileInfo(o.file).absoluteFilePath()),
                             qPrintable(Messages::oneLine(why)));
                report.worsen(Report::FileRefused);
                return report;
            }
            ++(outcome.status == ReaderStatus::Written     ? written
               : outcome.status == ReaderStatus::Unchanged ? unchanged
                                                           : failed);
            printLine(o.json ? QJsonDocument(outcomeJson(outcome)).toJson(QJsonDocument::Compact)
                             : outcomeLine(outcome).toLocal8Bit());
            if (!o.json)
                printLine(QStringLiteral("Remove reader %1 (address %2).")
                              .arg(outcome.index)
                              .arg(addressShown(outcome.address))
                              .toLocal8Bit());
            // A row that is lost fails the run: the log is the record of what each reader got.
            if (!o.log.isEmpty())
                if (const QString problem = appendToLog(o.log, outcome); !problem.isEmpty()) {
                    ++unlogged;
                    std::fprintf(stderr,
                                 "tormelinctl: the row of reader %d was not written to the log "
                                 "%s: %s\n",
                                 outcome.index, qPrintable(o.log), qPrintable(problem));
                }
            stop = stopsignal::stopWithin(0) ||
                   (o.count > 0 && written + unchanged + failed >= o.count);
            if (stop)
                break;
        }
        before = now;
        stop = stop || stopsignal::stopWithin(o.interval);
    }

    const QJsonObject summary{
        {"written", written}, {"unchanged", unchanged}, {"failed", failed}, {"unlogged", unlogged}};
    printLine(o.json
                  ? QJsonDocument(QJsonObject{{"summary", summary}}).toJson(QJsonDocument::Compact)
                  : QStringLiteral("written %1, unchanged %2, failed %3, not logged %4")
                        .arg(written)
                        .arg(unchanged)
                        .arg(failed)
                        .arg(unlogged)
                        .toLocal8Bit());
    report.worsen(failed > 0 || unlogged > 0 ? Report::Failed : Report::Success);
    return report;
}
