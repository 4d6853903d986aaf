#include "cli/commands.h"
#include "cli/fieldlabels.h"
#include "filter/cardformats.h"

#include "cardtests/getid.h"
#include "model/formfields.h"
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
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

const QString kTitle = QStringLiteral("tormelinctl");

// A run-level failure: said on standard error, kept in the JSON with its library call.
void refuse(ReaderSession& s, Report& report, int status, const QString& text,
            const std::optional<LibraryFailure>& failure = std::nullopt) {
    s.messages.notice(text, kTitle);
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
    const QString problem = s.select(reader);
    if (problem.isEmpty())
        return true;
    QList<LibraryFailure> calls = s.takeFailures();
    if (reader.failure)
        calls.prepend(*reader.failure);
    r.fail(QStringLiteral("could not be read: ") + problem, calls);
    return false;
}

bool writeFile(const QString& path, const QByteArray& content, QString& failure) {
    failure = textfile::save(path, content);
    return failure.isEmpty();
}

} // namespace

bool fileAccepted(ReaderSession& s, const QString& path, Report& report) {
    const textfile::Lines lines = textfile::readLines(path, ConfigFiles::lineCount());
    if (lines.problem.isEmpty() && lines.lines.size() >= ConfigFiles::lineCount())
        return true;
    s.form.files.loadConfigData(path);
    report.messages += s.messages.take();
    report.worsen(Report::FileRefused);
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

QString backUp(ReaderSession& s, const QString& folder, const ReaderInfo& reader) {
    const QString name = QStringLiteral("%1-reader%2-index%3-%4.hwg")
                             .arg(QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz"))
                             .arg(reader.address)
                             .arg(reader.index)
                             .arg(reader.firmware);
    const QString path = QDir(folder).absoluteFilePath(name);
    QString failure = QStringLiteral("cannot create the folder");
    if (QDir().mkpath(folder) && writeFile(path, s.configText(), failure))
        return path;
    s.messages.notice(
        QStringLiteral("Could not save the backup %1: %2; nothing was written.").arg(path, failure),
        kTitle);
    return {};
}

namespace {

// The reader keeps LED colour words while LED control is off, but a configuration file
// holds the colours only under LED control, and the write sends them only so: with the file
// loaded and LED control off in it, they are lost.
QString ledColoursNotKept(ReaderSession& s) {
    Record led;
    if (formfields::isTicked(s.model.bAppCtrlsLED) || !s.lib.GetLEDCtrl(led) || led.at(0) != 0 ||
        (led.at(2) == 0 && led.at(4) == 0))
        return {};
    return QStringLiteral("the reader holds LED colour words (Red %1, Green %2) with SDK Controls "
                          "LED (bAppCtrlsLED) off; no configuration file holds them (its backup "
                          "neither), and the write stores 0 for them")
        .arg(led.at(2))
        .arg(led.at(4));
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

// A file that could not be loaded ends the run: it would be refused for every reader.
bool fileRefused(bool loaded, Report& report) {
    if (!loaded)
        report.worsen(Report::FileRefused);
    return !loaded;
}

// The last message printed, which says why a write was refused.
QString lastMessage(const ReaderSession& s) {
    return s.messages.printed().isEmpty() ? QString() : s.messages.printed().last().text;
}

// The form's write, as the window's Write button runs it: true when the reader holds the form
// (written now, or equal already); otherwise the reader failed, with why.
bool wrote(ReaderSession& s, ReaderReport& r, Writing::Outcome& outcome) {
    s.takeFailures();
    outcome = s.form.writing.write();
    switch (outcome) {
    case Writing::Outcome::Unchanged:
    case Writing::Outcome::Written:
        return true;
    case Writing::Outcome::NotConnected:
    case Writing::Outcome::Refused:
        r.fail(QStringLiteral("the write was refused: ") + lastMessage(s), {});
        return false;
    case Writing::Outcome::Failed:
        break;
    }
    r.fail(QStringLiteral("the write failed; the reader keeps its configuration"),
           s.takeFailures());
    return false;
}

void applyOne(ReaderSession& s, const CommandOptions& o, ReaderReport& r, Report& report) {
    if (const QString warning = otherFirmware(o.file, r.reader); !warning.isEmpty())
        r.warnings << warning;
    if (!o.noBackup) {
        r.backup = backUp(s, o.backupDir.isEmpty() ? defaultBackupDir() : o.backupDir, r.reader);
        if (r.backup.isEmpty())
            return r.fail(QStringLiteral("the backup could not be saved: ") + lastMessage(s), {});
    }
    bool loaded = false;
    bool differs = false;
    r.differences = s.compareWithFile(o.file, loaded, differs);
    if (fileRefused(loaded, report))
        return r.fail(QStringLiteral("the file was refused: ") + lastMessage(s), {});
    if (const QString warning = ledColoursNotKept(s); !warning.isEmpty())
        r.warnings << warning;
    Writing::Outcome outcome{};
    if (!wrote(s, r, outcome))
        return;
    if (outcome == Writing::Outcome::Unchanged) {
        r.differences.clear();
        r.status = QStringLiteral("unchanged");
        return;
    }
    // Read back: the reader must now hold the file.
    ReaderReport back;
    if (!selectAndRead(s, r.reader, back))
        return r.fail(QStringLiteral("written, but ") + back.reason, {});
    s.compareWithFile(o.file, loaded, differs);
    if (differs)
        return r.fail(QStringLiteral("the reader does not hold the file after the write"), {});
    r.status = QStringLiteral("written");
}

QStringList differenceLines(const ReaderReport& r) {
    QStringList lines;
    for (const Difference& d : r.differences)
        lines << QStringLiteral("  %1 file=\"%2\" reader=\"%3\"")
                     .arg(fieldlabels::named(d.field), d.file, d.reader);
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
        s.messages.notice(failure, kTitle);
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
        r.status = QStringLiteral("found");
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
            r.status = QStringLiteral("read");
            const QByteArray text = s.configText();
            QString failure;
            if (o.output.isEmpty())
                report.raw += text;
            else if (!writeFile(o.output, text, failure)) {
                s.messages.notice(QStringLiteral("Could not write %1: %2").arg(o.output, failure),
                                  kTitle);
                r.fail(QStringLiteral("could not be saved: ") + failure, {});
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
    if (!fileAccepted(s, o.file, report) || !connectReaders(s, o, report))
        return report;
    for (const ReaderInfo& reader : chosenReaders(s, o, report)) {
        ReaderReport r;
        s.takeFailures();
        if (selectAndRead(s, reader, r)) {
            bool loaded = false;
            bool differs = false;
            r.differences = s.compareWithFile(o.file, loaded, differs);
            if (fileRefused(loaded, report))
                break;
            r.status = differs ? QStringLiteral("differs") : QStringLiteral("equal");
            report.worsen(differs ? Report::Differs : Report::Success);
        } else {
            report.worsen(Report::Failed);
        }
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
    if (!fileAccepted(s, o.file, report) || !connectReaders(s, o, report))
        return report;
    for (const ReaderInfo& reader : chosenReaders(s, o, report)) {
        ReaderReport r;
        s.takeFailures();
        if (selectAndRead(s, reader, r))
            applyOne(s, o, r, report);
        if (r.status == QStringLiteral("failed"))
            report.worsen(Report::Failed);
        r.messages = s.messages.take();
        report.readers << r;
        if (report.status == Report::FileRefused)
            break;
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
    Writing::Outcome outcome{};
    if (selectAndRead(s, *chosen, r)) {
        s.model.LuidEntry->setText(QString::number(o.newAddress));
        wrote(s, r, outcome);
    }
    if (r.status.isEmpty()) {
        // The reader at the same position must now answer with the new address.
        const std::optional<ReaderInfo> after = s.attached().byIndex(r.reader.index);
        if (after && !after->failure && after->address == o.newAddress) {
            r.reader = *after;
            r.status = QStringLiteral("written");
        } else {
            r.fail(QStringLiteral("the reader does not answer with address %1 after the write")
                       .arg(o.newAddress),
                   s.takeFailures());
        }
    }
    if (r.status == QStringLiteral("failed"))
        report.worsen(Report::Failed);
    r.messages = s.messages.take();
    report.readers << r;
    report.text = readerLines(report.readers, true);
    return report;
}

namespace {

// A number GET ID shows, as a JSON number; null when it shows none.
QJsonValue shownNumber(const QString& text) {
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    return isNumber ? QJsonValue(number) : QJsonValue();
}

// Asks for the reader's last card as GET ID does; the card's keys, or nothing when the
// reader has none to give (the reason is then in `problem`).
QJsonObject lastCard(ReaderSession& s, const QString& mask, QString& problem) {
    s.model.Text4->setText(mask);
    s.form.getId.getCardId();
    const QString shown = s.model.Text2->text();
    const qsizetype colon = shown.indexOf(QStringLiteral(" bits: "));
    if (colon < 0) {
        problem = shown.isEmpty() ? GetId::invalidIdText() : shown;
        return {};
    }
    const int bits = shown.left(colon).toInt();
    const QString raw = shown.mid(colon + 7);
    QJsonArray formats;
    for (const cardformats::Reading& reading :
         cardformats::decode(cardformats::bitsOfHex(QString(raw).remove(u'.'), bits)))
        formats.append(QJsonObject{
            {"name", reading.name},
            {"facility", reading.facility ? QJsonValue(qint64(*reading.facility)) : QJsonValue()},
            {"card", qint64(reading.card)},
            {"parity", reading.parityOk ? "ok" : "fail"}});
    // The split by the mask is GET ID's, shown in the facility and ID fields.
    return {{"bits", bits},
            {"raw", raw},
            {"mask", s.model.Text4->text()},
            {"facility", shownNumber(s.model.Text5->text())},
            {"id", shownNumber(s.model.Text6->text())},
            {"formats", formats}};
}

QStringList cardLines(const QJsonObject& card) {
    QStringList lines{
        QStringLiteral("%1 bits: %2").arg(card["bits"].toInt()).arg(card["raw"].toString()),
        QStringLiteral("mask: %1  facility: %2  id: %3")
            .arg(card["mask"].toString())
            .arg(card["facility"].toVariant().toString(), card["id"].toVariant().toString())};
    for (const QJsonValue& value : card["formats"].toArray()) {
        const QJsonObject format = value.toObject();
        const QJsonValue facility = format["facility"];
        lines << QStringLiteral("%1  facility %2  card %3  parity %4")
                     .arg(format["name"].toString(), -7)
                     .arg(facility.isNull() ? QStringLiteral("-")
                                            : QString::number(facility.toInteger()))
                     .arg(format["card"].toInteger())
                     .arg(format["parity"].toString());
    }
    return lines;
}

volatile std::sig_atomic_t interrupted = 0;

void interrupt(int) {
    interrupted = 1;
}

// Prints each card that differs from the one before until Ctrl+C (or a TERM signal): one
// JSON document a line with --json.
void watchCards(ReaderSession& s, const CommandOptions& o) {
    QJsonObject previous;
    std::signal(SIGINT, interrupt);
    std::signal(SIGTERM, interrupt);
    for (bool first = true; !interrupted; first = false) {
        if (!first)
            QThread::msleep(200);
        QString problem;
        const QJsonObject card = lastCard(s, o.mask, problem);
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
    const QJsonObject card = lastCard(s, o.mask, problem);
    report.messages += s.messages.take();
    if (card.isEmpty() && !o.watch) {
        s.messages.notice(problem, QStringLiteral("tormelinctl"));
        report.messages += s.messages.take();
        report.worsen(Report::Failed);
        return report;
    }
    for (auto it = card.begin(); it != card.end(); ++it)
        report.extra.insert(it.key(), it.value());
    report.text = card.isEmpty() ? QStringList() : cardLines(card);
    if (o.watch) {
        watchCards(s, o);
        report.silent = true;
    }
    return report;
}
