#include "cli/commands.h"
#include "filter/cardformats.h"

#include "core/textfile.h"
#include "testing/getid.h"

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

// The addresses the command works on: --all, --reader, or the active reader.
QList<int> chosenReaders(ReaderSession& s, const CommandOptions& o, Report& report) {
    const QList<int> addresses = s.addresses();
    if (o.all)
        return addresses;
    if (o.reader < 0)
        return {s.model.LuidList->currentText().toInt()};
    if (addresses.contains(o.reader))
        return {o.reader};
    s.messages.notice(QStringLiteral("No reader with address %1 is attached.").arg(o.reader),
                      QStringLiteral("tormelinctl"));
    report.messages += s.messages.take();
    report.worsen(Report::NoReader);
    return {};
}

// Selects and reads the reader; false (the reader failed) when its records could not all be
// read.
bool selectAndRead(ReaderSession& s, int address, ReaderReport& r) {
    const bool selected = s.select(address) || s.model.LuidList->count() == 1;
    r.reader = s.active();
    r.reader.address = address;
    if (selected && s.readComplete())
        return true;
    if (!s.readComplete())
        s.messages.notice(QStringLiteral("The reader's %1 record could not be read.")
                              .arg(s.form.state.UnreadRecord),
                          QStringLiteral("tormelinctl"));
    r.status = QStringLiteral("failed");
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

static QString safeName(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9.]+")));
}

QString backUp(ReaderSession& s, const QString& folder, const ReaderInfo& reader) {
    const QString name = QStringLiteral("%1-reader%2-%3.hwg")
                             .arg(QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz"))
                             .arg(reader.address)
                             .arg(safeName(reader.firmware));
    const QString path = QDir(folder).absoluteFilePath(name);
    QString failure = QStringLiteral("cannot create the folder");
    if (QDir().mkpath(folder) && writeFile(path, s.configText(), failure))
        return path;
    s.messages.notice(
        QStringLiteral("Could not save the backup %1: %2; nothing was written.").arg(path, failure),
        QStringLiteral("tormelinctl"));
    return {};
}

namespace {

// A file that could not be loaded ends the run: it would be refused for every reader.
bool fileRefused(bool loaded, Report& report) {
    if (!loaded)
        report.worsen(Report::FileRefused);
    return !loaded;
}

QString applyOne(ReaderSession& s, const CommandOptions& o, ReaderReport& r, Report& report) {
    if (!o.noBackup) {
        r.backup = backUp(s, o.backupDir.isEmpty() ? defaultBackupDir() : o.backupDir, r.reader);
        if (r.backup.isEmpty())
            return QStringLiteral("failed");
    }
    bool loaded = false;
    bool differs = false;
    r.differences = s.compareWithFile(o.file, loaded, differs);
    if (fileRefused(loaded, report))
        return QStringLiteral("failed");
    switch (s.form.writing.WriteConfig()) {
    case Writing::Outcome::Unchanged:
        r.differences.clear();
        return QStringLiteral("unchanged");
    case Writing::Outcome::Written:
        break;
    case Writing::Outcome::NotConnected:
    case Writing::Outcome::Refused:
    case Writing::Outcome::Failed:
        return QStringLiteral("failed");
    }
    // Read back: the reader must now hold the file.
    ReaderReport back;
    if (!selectAndRead(s, r.reader.address, back))
        return QStringLiteral("failed");
    s.compareWithFile(o.file, loaded, differs);
    if (differs) {
        s.messages.notice(QStringLiteral("The reader does not hold the file after the write."),
                          QStringLiteral("tormelinctl"));
        return QStringLiteral("failed");
    }
    return QStringLiteral("written");
}

QStringList differenceLines(const ReaderReport& r) {
    QStringList lines;
    for (const Difference& d : r.differences)
        lines << QStringLiteral("  %1 %2 file=\"%3\" reader=\"%4\"")
                     .arg(d.field, -18)
                     .arg(d.label.isEmpty() ? QString() : u'(' + d.label + u')')
                     .arg(d.file, d.reader);
    return lines;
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
        s.messages.notice(failure, QStringLiteral("tormelinctl"));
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
    if (!connectReaders(s, o, report))
        return report;
    for (const ReaderInfo& info : s.readers())
        report.readers.append({info, QStringLiteral("found"), {}, {}, s.messages.take()});
    report.text = readerLines(report.readers, false);
    return report;
}

Report showCommand(ReaderSession& s, const CommandOptions& o) {
    Report report(QStringLiteral("show"));
    if (!connectReaders(s, o, report))
        return report;
    for (int address : chosenReaders(s, o, report)) {
        ReaderReport r;
        if (!selectAndRead(s, address, r)) {
            report.worsen(Report::Failed);
        } else {
            r.status = QStringLiteral("read");
            const QByteArray text = s.configText();
            QString failure;
            if (o.output.isEmpty())
                report.raw += text;
            else if (!writeFile(o.output, text, failure)) {
                s.messages.notice(QStringLiteral("Could not write %1: %2").arg(o.output, failure),
                                  QStringLiteral("tormelinctl"));
                report.worsen(Report::Failed);
            }
            report.extra.insert("configuration", QString::fromLatin1(text));
            report.extra.insert("fields", fieldsJson(s.fields()));
        }
        r.messages = s.messages.take();
        report.readers << r;
    }
    return report;
}

Report checkCommand(ReaderSession& s, const CommandOptions& o) {
    Report report(QStringLiteral("check"));
    if (!fileAccepted(s, o.file, report) || !connectReaders(s, o, report))
        return report;
    for (int address : chosenReaders(s, o, report)) {
        ReaderReport r;
        if (selectAndRead(s, address, r)) {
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
            report.text << QStringLiteral("reader %1:").arg(r.reader.address) << differenceLines(r);
    return report;
}

Report applyCommand(ReaderSession& s, const CommandOptions& o) {
    Report report(QStringLiteral("apply"));
    if (!fileAccepted(s, o.file, report) || !connectReaders(s, o, report))
        return report;
    for (int address : chosenReaders(s, o, report)) {
        ReaderReport r;
        r.status =
            selectAndRead(s, address, r) ? applyOne(s, o, r, report) : QStringLiteral("failed");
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
            report.text
                << QStringLiteral("reader %1 backup: %2").arg(r.reader.address).arg(r.backup);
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
    s.form.getId.Command1_Click();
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
    if (!connectReaders(s, o, report))
        return report;
    const QList<int> chosen = chosenReaders(s, o, report);
    if (chosen.isEmpty())
        return report;
    ReaderReport r;
    if (!selectAndRead(s, chosen.first(), r)) {
        report.messages += s.messages.take();
        report.worsen(Report::Failed);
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
