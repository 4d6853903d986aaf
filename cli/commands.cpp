#include "cli/commands.h"
#include "cli/cardformats.h"
#include "cli/stopsignal.h"

#include "cardtests/getid.h"
#include "model/fieldcaptions.h"
#include "model/ledcontrol.h"
#include "model/textfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>

namespace {

// A run-level failure: said on standard error, kept in the JSON with its library call.
void refuse(ReaderSession& s, Report& report, int status, const QString& text,
            const std::optional<LibraryFailure>& failure = std::nullopt) {
    s.messages.notice(text, programTitle());
    report.messages += s.messages.take();
    report.extra.insert("reason", text);
    if (failure)
        report.extra.insert("failure", failureJson(*failure));
    report.worsen(status);
}

QString indexList(const QList<ReaderInfo>& readers) {
    QStringList indices;
    for (const ReaderInfo& reader : readers)
        indices << QString::number(reader.index);
    return indices.join(QStringLiteral(", "));
}

// The readers the command works on, by position: --all, --index, --reader, or the active
// reader. A failed enumeration is a failed connection, never an empty success.
QList<ReaderInfo> chosenReaders(ReaderSession& s, const CommandOptions& o, Report& report) {
    const AttachedReaders attached = s.attached();
    if (attached.failure) {
        refuse(
            s, report, Report::NoReader,
            QStringLiteral("Cannot list the attached readers: %1.").arg(attached.failure->text()),
            attached.failure);
        return {};
    }
    if (o.all)
        return attached.readers;
    if (o.index >= 0) {
        if (const auto reader = attached.byIndex(o.index))
            return {*reader};
        refuse(s, report, Report::NoReader,
               QStringLiteral("No reader at index %1 is attached (%2 attached, index 0 to %3).")
                   .arg(o.index)
                   .arg(attached.readers.size())
                   .arg(attached.readers.size() - 1));
        return {};
    }
    if (o.reader >= 0) {
        const QList<ReaderInfo> matching = attached.at(o.reader);
        if (matching.size() == 1)
            return matching;
        QList<ReaderInfo> unasked;
        for (const ReaderInfo& reader : attached.readers)
            if (reader.failure)
                unasked << reader;
        // A reader that could not be asked may be the one: it fails, and is never taken
        // for another.
        if (matching.isEmpty() && !unasked.isEmpty()) {
            refuse(s, report, Report::Failed,
                   QStringLiteral("No reader answers with address %1; the readers at index %2 "
                                  "could not be asked for their address.")
                       .arg(o.reader)
                       .arg(indexList(unasked)));
            return unasked;
        }
        if (matching.isEmpty())
            refuse(s, report, Report::NoReader,
                   QStringLiteral("No reader with address %1 is attached.").arg(o.reader));
        else
            refuse(s, report, Report::Usage,
                   QStringLiteral("The readers at index %1 share address %2: choose one with "
                                  "--index N (tormelinctl list shows each reader's index), or "
                                  "give each its own address with tormelinctl set-address.")
                       .arg(indexList(matching))
                       .arg(o.reader));
        return {};
    }
    if (const auto reader = attached.byIndex(s.activeIndex()))
        return {*reader};
    return attached.readers.mid(0, 1);
}

// Connects and chooses the one reader a command works on; nothing (the report says why) when
// there is none.
std::optional<ReaderInfo> connectToOne(ReaderSession& s, const CommandOptions& o, Report& report) {
    if (!connectReaders(s, o, report))
        return std::nullopt;
    const QList<ReaderInfo> chosen = chosenReaders(s, o, report);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

// Makes the reader active and reads it; false (the reader failed, with its reason) when the
// form does not show its records whole.
bool selectAndRead(ReaderSession& s, const ReaderInfo& reader, ReaderReport& r) {
    r.reader = reader;
    if (reader.failure) {
        r.fail(QStringLiteral("could not be read: the reader could not be asked for its address"),
               {*reader.failure});
        return false;
    }
    const ReaderSelection selection = s.select(reader);
    s.takeFailures();
    const QString problem = whyNotSelected(selection, reader);
    if (problem.isEmpty())
        return true;
    r.fail(QStringLiteral("could not be read: ") + problem, failureList(selection.failure));
    return false;
}

bool writeFile(const QString& path, const QByteArray& content, QString& failure) {
    failure = textfile::save(path, content);
    return failure.isEmpty();
}

} // namespace

QString whyNotSelected(const ReaderSelection& selection, const ReaderInfo& reader) {
    switch (selection.status) {
    case ReaderSelection::Status::Selected:
        break;
    case ReaderSelection::Status::NotListed:
        return QStringLiteral("the reader list holds no reader at index %1").arg(reader.index);
    case ReaderSelection::Status::NotMadeActive:
        return QStringLiteral("the reader could not be made active");
    case ReaderSelection::Status::NotFetched:
        return QStringLiteral("its configuration could not be fetched from the reader");
    case ReaderSelection::Status::NotRead:
        return QStringLiteral("its %1 record could not be read").arg(selection.read.record);
    }
    if (selection.listedAddress != reader.address)
        return QStringLiteral("the reader list shows address %1 for it")
            .arg(selection.listedAddress);
    return {};
}

bool fileAccepted(ReaderSession& s, const QString& path, Report& report) {
    textfile::Lines taken;
    const QString refusal = ConfigFiles::strictRefusal(path, &taken);
    if (refusal.isEmpty()) {
        s.keepFile(path, taken);
        return true;
    }
    refuse(s, report, Report::FileRefused, refusal);
    return false;
}

namespace {

// A backup's name: "<date>-<time>-reader<address>-index<index>-<firmware>.hwg" (backups of
// earlier versions lack the index). The firmware is its last capture.
const QRegularExpression& backupName() {
    static const QRegularExpression name(
        QStringLiteral("^\\d{8}-\\d{6}-\\d{3}-reader\\d+(?:-index\\d+)?-([A-Za-z0-9.]+)\\.hwg$"));
    return name;
}

} // namespace

QString backUp(ReaderSession& s, const QString& folder, const ReaderInfo& reader,
               const QByteArray& configuration, QString& problem) {
    const QString name = QStringLiteral("%1-reader%2-index%3-%4.hwg")
                             .arg(QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz"))
                             .arg(reader.address)
                             .arg(reader.index)
                             .arg(reader.firmware);
    const QString path = QDir(folder).absoluteFilePath(name);
    QString failure = QStringLiteral("cannot create the folder");
    if (QDir().mkpath(folder) && writeFile(path, configuration, failure))
        return path;
    problem =
        QStringLiteral("Could not save the backup %1: %2; nothing was written.").arg(path, failure);
    s.messages.notice(problem, programTitle());
    return {};
}

namespace {

// The reader keeps LED colour words while LED control is off, but a configuration file
// holds the colours only under LED control, and the write sends them only so: with the file
// loaded and LED control off in it, they are lost.
QString ledColoursNotKept(ReaderSession& s) {
    if (ledcontrol::coloursCount(s.model))
        return {};
    Record led;
    if (!s.lib.GetLEDCtrl(led))
        return {};
    const std::optional<ledcontrol::KeptColours> lost =
        ledcontrol::coloursLostByWriting(s.model, led);
    if (!lost)
        return {};
    return QStringLiteral("the reader holds LED colour words (Red %1, Green %2) with %3 off; no "
                          "configuration file holds them (its backup neither), and the write "
                          "stores 0 for them")
        .arg(lost->red)
        .arg(lost->green)
        .arg(fieldcaptions::named(ledcontrol::box(s.model)->objectName()));
}

// A backup put back onto a reader with other firmware: the options the form offers differ.
QString otherFirmware(const QString& file, const ReaderInfo& reader) {
    // Most files are no backup: the pattern is compiled only for a name that may be one.
    const QString name = QFileInfo(file).fileName();
    if (!name.contains(u"-reader") || !name.endsWith(u".hwg"))
        return {};
    const auto match = backupName().match(name);
    if (!match.hasMatch() || match.captured(1) == reader.firmware)
        return {};
    return QStringLiteral("the backup was taken from firmware %1; this reader has %2")
        .arg(match.captured(1), reader.firmware);
}

// A file the form does not take as it is ends the run: it would be refused for every reader.
void refuseFile(ReaderSession& s, Report& report, const QString& path, const QString& why) {
    refuse(s, report, Report::FileRefused,
           QStringLiteral("The configuration file %1 is refused: %2; nothing was written to a "
                          "reader.")
               .arg(QFileInfo(path).absoluteFilePath(), why));
}

// Whether the reader holds the form after the write (written now, or equal already);
// otherwise the reader failed, with why.
bool wrote(const WriteOutcome& outcome, ReaderReport& r) {
    switch (outcome.status) {
    case WriteOutcome::Status::Unchanged:
    case WriteOutcome::Status::Written:
        return true;
    case WriteOutcome::Status::NotConnected:
        r.fail(QStringLiteral("the write was refused: ") + Writing::notConnectedMessage());
        return false;
    case WriteOutcome::Status::Refused:
        r.fail(QStringLiteral("the write was refused: ") + outcome.refusal->text());
        return false;
    case WriteOutcome::Status::Failed:
        break;
    }
    r.fail(QStringLiteral("the write failed; the reader keeps its configuration"),
           failureList(outcome.failure));
    return false;
}

// Applies the file to the reader just read; false when the file was refused, which ends the
// run.
bool applyOne(ReaderSession& s, const CommandOptions& o, ReaderReport& r, Report& report) {
    using Outcome = FileComparison::Outcome;
    // The reader failed; the run goes on with the next one.
    const auto failed = [&r](const QString& what, const QList<LibraryFailure>& calls) {
        r.fail(what, calls);
        return true;
    };
    if (const QString warning = otherFirmware(o.file, r.reader); !warning.isEmpty())
        r.warnings << warning;
    const FileComparison comparison = s.compareWithFile(o.file);
    if (comparison.outcome == Outcome::FileRefused) {
        refuseFile(s, report, o.file, comparison.why);
        return false;
    }
    if (comparison.outcome == Outcome::ReadFailed)
        return failed(QStringLiteral("could not be read: ") + comparison.why,
                      failureList(comparison.failure));
    r.differences = comparison.differences;
    if (!o.noBackup) {
        QString problem;
        r.backup = backUp(s, o.backupDir.isEmpty() ? defaultBackupDir() : o.backupDir, r.reader,
                          comparison.readerText, problem);
        if (r.backup.isEmpty())
            return failed(QStringLiteral("the backup could not be saved: ") + problem, {});
    }
    if (const QString warning = ledColoursNotKept(s); !warning.isEmpty())
        r.warnings << warning;
    const WriteOutcome outcome = s.form.writing.write();
    s.takeFailures();
    if (!wrote(outcome, r))
        return true;
    if (outcome.status == WriteOutcome::Status::Unchanged) {
        r.differences.clear();
        r.status = ReaderStatus::Unchanged;
        return true;
    }
    // Read back: the reader itself (a ReadCfg, then every record) must now hold the file.
    const QString unverified = QStringLiteral("written but not verified: ");
    ReaderReport back;
    if (!selectAndRead(s, r.reader, back)) {
        r.fail(unverified + back.reason, {});
        r.failure = back.failure;
        return true;
    }
    const FileComparison after = s.compareWithFile(o.file);
    if (after.outcome == Outcome::ReadFailed)
        return failed(unverified + after.why, failureList(after.failure));
    if (after.outcome != Outcome::Equal)
        return failed(QStringLiteral("the reader does not hold the file after the write"), {});
    r.status = ReaderStatus::Written;
    return true;
}

QStringList differenceLines(const ReaderReport& r) {
    QStringList lines;
    for (const Difference& d : r.differences)
        lines << QStringLiteral("  %1 file=\"%2\" reader=\"%3\"")
                     .arg(fieldcaptions::named(d.field), d.file, d.reader);
    return lines;
}

// The reader's lines of a table: "reader at index 1 (address 5):".
QString readerHeading(const ReaderReport& r) {
    return readerName(r.reader) + u':';
}

QJsonArray fieldsJson(const QList<FieldValue>& fields) {
    QJsonArray array;
    for (const FieldValue& f : fields)
        array.append(QJsonObject{{"field", f.field}, {"label", f.label}, {"value", f.value}});
    return array;
}

} // namespace

// Connects; on failure the report says so with the status of "no reader".
bool connectReaders(ReaderSession& s, const CommandOptions& o, Report& report) {
    const QString failure = s.connect(o.connection);
    report.messages += s.messages.take();
    if (failure.isEmpty())
        return true;
    if (report.messages.isEmpty() || report.messages.last().text != failure)
        s.messages.notice(failure, programTitle());
    report.messages += s.messages.take();
    report.worsen(Report::NoReader);
    return false;
}

QString defaultBackupDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tormelin/backups");
}

Report listCommand(ReaderSession& s, const CommandOptions& o) {
    Report report(QStringLiteral("list"));
    if (connectReaders(s, o, report))
        listAttached(s, o, report);
    return report;
}

void listAttached(ReaderSession& s, const CommandOptions& o, Report& report) {
    CommandOptions every = o;
    every.all = true;
    for (const ReaderInfo& info : chosenReaders(s, every, report)) {
        ReaderReport r;
        r.reader = info;
        r.status = ReaderStatus::Found;
        if (info.failure) {
            r.fail(QStringLiteral("could not be asked for its address"), {*info.failure});
            report.worsen(Report::Failed);
        }
        r.messages = s.messages.take();
        report.readers << r;
    }
    report.text += readerLines(report.readers, false);
}

Report showCommand(ReaderSession& s, const CommandOptions& o) {
    Report report(QStringLiteral("show"));
    if (!connectReaders(s, o, report))
        return report;
    for (const ReaderInfo& reader : chosenReaders(s, o, report)) {
        ReaderReport r;
        s.takeFailures();
        if (!selectAndRead(s, reader, r)) {
            report.worsen(Report::Failed);
        } else {
            r.status = ReaderStatus::Read;
            const QByteArray text = s.configText();
            QString failure;
            if (o.output.isEmpty())
                report.raw += text;
            else if (!writeFile(o.output, text, failure)) {
                s.messages.notice(QStringLiteral("Could not write %1: %2").arg(o.output, failure),
                                  programTitle());
                r.fail(QStringLiteral("could not be saved: ") + failure);
                report.worsen(Report::Failed);
            }
            report.extra.insert("configuration", QString::fromLatin1(text));
            report.extra.insert("fields", fieldsJson(s.fields()));
        }
        r.messages = s.messages.take();
        report.readers << r;
    }
    // The configuration goes to standard output: reasons go to standard error.
    for (const ReaderReport& r : report.readers)
        if (!r.reason.isEmpty())
            std::fprintf(stderr, "tormelinctl: %s\n",
                         qPrintable(Messages::oneLine(readerHeading(r) + u' ' + r.reason)));
    return report;
}

Report checkCommand(ReaderSession& s, const CommandOptions& o) {
    Report report(QStringLiteral("check"));
    if (!takeCardFormatCounts(s, o, report) || !fileAccepted(s, o.file, report) ||
        !connectReaders(s, o, report))
        return report;
    for (const ReaderInfo& reader : chosenReaders(s, o, report)) {
        using Outcome = FileComparison::Outcome;
        ReaderReport r;
        s.takeFailures();
        if (selectAndRead(s, reader, r)) {
            const FileComparison comparison = s.compareWithFile(o.file);
            if (comparison.outcome == Outcome::FileRefused) {
                refuseFile(s, report, o.file, comparison.why);
                break;
            }
            if (comparison.outcome == Outcome::ReadFailed) {
                r.fail(QStringLiteral("could not be read: ") + comparison.why,
                       failureList(comparison.failure));
            } else {
                const bool differs = comparison.outcome == Outcome::Differs;
                r.differences = comparison.differences;
                r.status = differs ? ReaderStatus::Differs : ReaderStatus::Equal;
                report.worsen(differs ? Report::Differs : Report::Success);
            }
        }
        if (r.status == ReaderStatus::Failed)
            report.worsen(Report::Failed);
        r.messages = s.messages.take();
        report.readers << r;
    }
    report.messages += s.messages.take();
    report.text = readerLines(report.readers, true);
    for (const ReaderReport& r : report.readers)
        if (!r.differences.isEmpty())
            report.text << readerHeading(r) << differenceLines(r);
    return report;
}

Report applyCommand(ReaderSession& s, const CommandOptions& o) {
    Report report(QStringLiteral("apply"));
    if (!takeCardFormatCounts(s, o, report) || !fileAccepted(s, o.file, report) ||
        !connectReaders(s, o, report))
        return report;
    for (const ReaderInfo& reader : chosenReaders(s, o, report)) {
        ReaderReport r;
        s.takeFailures();
        if (selectAndRead(s, reader, r) && !applyOne(s, o, r, report))
            break;
        if (r.status == ReaderStatus::Failed)
            report.worsen(Report::Failed);
        r.messages = s.messages.take();
        report.readers << r;
    }
    report.text = readerLines(report.readers, true);
    for (const ReaderReport& r : report.readers)
        if (!r.backup.isEmpty())
            report.text << readerName(r.reader) + QStringLiteral(" backup: ") + r.backup;
    return report;
}

// The window's New Address: the address typed into the address field goes to the active
// reader with the next write, and the reader is read again.
Report setAddressCommand(ReaderSession& s, const CommandOptions& o) {
    Report report(QStringLiteral("set-address"));
    const std::optional<ReaderInfo> chosen = connectToOne(s, o, report);
    if (!chosen)
        return report;
    ReaderReport r;
    s.takeFailures();
    if (selectAndRead(s, *chosen, r)) {
        wrote(s.form.writing.assignAddress(o.newAddress), r);
    }
    if (r.status == ReaderStatus::None) {
        // The reader at the same position must now answer with the new address.
        const std::optional<ReaderInfo> after = s.attached().byIndex(r.reader.index);
        if (after && !after->failure && after->address == o.newAddress) {
            r.reader = *after;
            r.status = ReaderStatus::Written;
        } else {
            QList<LibraryFailure> calls = s.takeFailures();
            if (after && after->failure)
                calls.prepend(*after->failure);
            r.fail(QStringLiteral("the reader does not answer with address %1 after the write")
                       .arg(o.newAddress),
                   calls);
        }
    }
    if (r.status == ReaderStatus::Failed)
        report.worsen(Report::Failed);
    r.messages = s.messages.take();
    report.readers << r;
    report.text = readerLines(report.readers, true);
    return report;
}

namespace {

// A number GET ID gives, as a JSON number; null when it gives none.
QJsonValue jsonNumber(const QString& text) {
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    return isNumber ? QJsonValue(number) : QJsonValue();
}

// Asks for the reader's last card as GET ID does; the card's keys, or nothing when the
// reader has none to give (the reason is then in `problem`).
QJsonObject lastCard(ReaderSession& s, const cardformats::FormatTable& table, const QString& mask,
                     QString& problem) {
    const CardRead card = s.form.getId.getCardId(mask);
    if (card.status != CardRead::Status::Read) {
        problem = card.status == CardRead::Status::NoCard
                      ? GetId::invalidIdText()
                      : QStringLiteral("the form's changes are not written: GET ID asked nothing");
        return {};
    }
    QJsonArray formats;
    for (const cardformats::Reading& reading :
         table.decode(cardformats::bitsOfHex(card.hexText(), card.bitCount)))
        formats.append(readingJson(reading));
    // The split by the mask is GET ID's.
    return {{"bits", card.bitCount},     {"raw", card.rawText()},
            {"mask", card.mask},         {"facility", jsonNumber(card.facility)},
            {"id", jsonNumber(card.id)}, {"formats", formats}};
}

QStringList cardLines(const QJsonObject& card) {
    QStringList lines{
        QStringLiteral("%1 bits: %2").arg(card["bits"].toInt()).arg(card["raw"].toString()),
        QStringLiteral("mask: %1  facility: %2  id: %3")
            .arg(card["mask"].toString())
            .arg(card["facility"].toVariant().toString(), card["id"].toVariant().toString())};
    for (const QJsonValue& value : card["formats"].toArray())
        lines << readingLine(value.toObject());
    return lines;
}

// Prints each card that differs from the one before until Ctrl+C (or a TERM signal): one
// JSON document a line with --json.
void watchCards(ReaderSession& s, const cardformats::FormatTable& table, const CommandOptions& o) {
    QJsonObject previous;
    stopsignal::catchStopSignals();
    for (bool first = true; first || !stopsignal::stopWithin(200); first = false) {
        QString problem;
        const QJsonObject card = lastCard(s, table, o.mask, problem);
        s.messages.take();
        if (card.isEmpty() || card == previous)
            continue;
        previous = card;
        const QByteArray line = o.json ? QJsonDocument(card).toJson(QJsonDocument::Compact)
                                       : cardLines(card).join(u'\n').toLocal8Bit();
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
    }
}

} // namespace

Report cardCommand(ReaderSession& s, const CommandOptions& o) {
    Report report(QStringLiteral("card"));
    const std::optional<ReaderInfo> chosen = connectToOne(s, o, report);
    if (!chosen)
        return report;
    ReaderReport r;
    if (!selectAndRead(s, *chosen, r)) {
        refuse(s, report, Report::Failed, readerHeading(r) + u' ' + r.reason, r.failure);
        return report;
    }
    QString problem;
    const cardformats::FormatTable table = formatTable(o.formatsFile, report.messages);
    const QJsonObject card = lastCard(s, table, o.mask, problem);
    report.messages += s.messages.take();
    if (card.isEmpty() && !o.watch) {
        s.messages.notice(problem, programTitle());
        report.messages += s.messages.take();
        report.worsen(Report::Failed);
        return report;
    }
    for (auto it = card.begin(); it != card.end(); ++it)
        report.extra.insert(it.key(), it.value());
    report.text = card.isEmpty() ? QStringList() : cardLines(card);
    if (o.watch) {
        watchCards(s, table, o);
        report.silent = true;
    }
    return report;
}

void recordDiagnosticSession(ReaderSession& s, Report& report) {
    const AttachedReaders attached = s.attached();
    QJsonArray session;
    for (const ReaderInfo& reader : attached.readers) {
        ReaderReport r;
        QString line = QStringLiteral("recorded: reader %1 ").arg(reader.index);
        if (!selectAndRead(s, reader, r)) {
            line += r.reason;
            report.worsen(Report::Differs);
        } else if (s.model.bHaltKBSnd->state() == 1) {
            // Quiet mode: the reader keeps its cards for GET ID, so the recording shows one.
            QString problem;
            const QJsonObject card =
                lastCard(s, formatTable(QString(), report.messages), QString(), problem);
            line +=
                card.isEmpty()
                    ? QStringLiteral("read, quiet mode, GET ID: ") + problem
                    : QStringLiteral("read, quiet mode, GET ID: %1 bits").arg(card["bits"].toInt());
        } else {
            line += QStringLiteral("read");
        }
        s.messages.take();
        report.text << line;
        session.append(line);
    }
    report.extra.insert("recorded", session);
}
