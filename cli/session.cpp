#include "cli/session.h"

#include "files/commandline.h"
#include "model/fieldcaptions.h"
#include "model/textfile.h"
#include "reader/firmwareversion.h"
#include "reader/readerparameters.h"
#include "session/outgoingrecords.h"

#include <QByteArrayView>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace {

// The lines of a text File > Save writes, without their line ends (CR LF): views into the
// text, which is never split into copies. A line the text lacks is empty.
class TextLines {
public:
    explicit TextLines(const QByteArray& text) {
        for (qsizetype start = 0; start < text.size();) {
            qsizetype end = text.indexOf('\n', start);
            if (end < 0)
                end = text.size();
            QByteArrayView line(text.constData() + start, end - start);
            if (line.endsWith('\r'))
                line.chop(1);
            lines_.append(line);
            start = end + 1;
        }
    }
    QByteArrayView at(qsizetype index) const {
        return index < lines_.size() ? lines_.at(index) : QByteArrayView();
    }

private:
    QVarLengthArray<QByteArrayView, readerparameters::kLineCount + 1> lines_;
};

} // namespace

ReaderSession::ReaderSession(const RecordingChoice& recording)
    : lib(ReaderLibrary::configuredName(), recording), form(model, lib, messages, host) {
    // The form never ends the program by itself here: each command decides its status.
    form.endProgram = [](int) {};
    form.startup.loadForm();
}

QString ReaderSession::connect(const ConnectionChoice& choice) {
    if (const QString refusal = form.runLock.take(CommandLine::kRunLockWait); !refusal.isEmpty())
        return refusal;
    if (choice.rs232) {
        model.ComMin->setText(QString::number(choice.firstPort));
        model.ComMax->setText(QString::number(choice.lastPort));
        model.CheckCnct232->setState(1);
    } else {
        model.CheckCnct->setState(1);
    }
    if (!form.model.isConnected())
        return choice.rs232 ? QStringLiteral("no RS-232 reader found")
                            : QStringLiteral("no USB reader found");
    return {};
}

QList<ReaderInfo> AttachedReaders::at(int address) const {
    QList<ReaderInfo> found;
    for (const ReaderInfo& reader : readers)
        if (reader.address == address && !reader.failure)
            found << reader;
    return found;
}

std::optional<ReaderInfo> AttachedReaders::byIndex(int index) const {
    for (const ReaderInfo& reader : readers)
        if (reader.index == index)
            return reader;
    return std::nullopt;
}

AttachedReaders ReaderSession::attached() {
    AttachedReaders list;
    const qint16 active = lib.GetActDev();
    const qint16 count = lib.GetDevCnt();
    // A connection has at least one reader: a count of 0 is a failure.
    if (count <= 0) {
        list.failure = LibraryFailure{QStringLiteral("GetDevCnt"), lib.GetLastLibErr()};
        return list;
    }
    for (qint16 i = 0; i < count; ++i) {
        ReaderInfo info;
        info.index = i;
        if (!lib.SetActDev(i)) {
            info.failure = LibraryFailure{QStringLiteral("SetActDev"), lib.GetLastLibErr()};
            info.firmware = FirmwareVersion::compactText(0);
            list.readers << info;
            continue;
        }
        info.address = askAddress(lib, info.failure);
        info.firmware = FirmwareVersion::compactText(lib.GetDID());
        const bool rs232 = lib.rf_GetDevType() != 0;
        info.kind = rs232 ? QStringLiteral("rs232") : QStringLiteral("usb");
        if (rs232) {
            QByteArray name;
            info.port = QString::number(lib.GetDevName(name));
        }
        list.readers << info;
    }
    if (active >= 0 && active < count)
        lib.SetActDev(active);
    return list;
}

int askAddress(ReaderLibrary& lib, std::optional<LibraryFailure>& failure, bool setLastError) {
    // The last error is first set by a call that fails and changes nothing (a search range
    // from port 0): a GetLUID that leaves it as it was has succeeded, whatever it answers.
    if (setLastError)
        lib.SetComSrchRange(0, 0);
    const std::optional<qint32> before = lib.GetLastLibErr();
    const qint16 address = lib.GetLUID();
    const std::optional<qint32> after = lib.GetLastLibErr();
    if (address != 0 || after == before)
        return address;
    failure = LibraryFailure{QStringLiteral("GetLUID"), after};
    return -1;
}

namespace {

// One field a configuration file holds: its name and the first line that holds it.
struct NamedLine {
    QString field;
    int line = 0;
};

// The file's fields in its order, each named once (a repeated line holds the parameter of an
// earlier one), gathered once: a comparison names them for every reader.
const QList<NamedLine>& namedLines() {
    static const QList<NamedLine> lines = [] {
        QList<NamedLine> found;
        std::vector<const readerparameters::Parameter*> named;
        for (int i = 0; i < ConfigFiles::lineCount(); ++i) {
            const readerparameters::Parameter* parameter = &readerparameters::parameterOnLine(i);
            if (std::find(named.cbegin(), named.cend(), parameter) != named.cend())
                continue;
            named.push_back(parameter);
            found.append({ConfigFiles::lineField(i), i});
        }
        return found;
    }();
    return lines;
}

// A field's value on its line: the line without its blanks and quotes.
QByteArrayView lineValue(QByteArrayView line) {
    line = line.trimmed();
    const bool quoted = line.size() > 1 && line.startsWith('"') && line.endsWith('"');
    return quoted ? line.sliced(1, line.size() - 2) : line;
}

// Each field of a configuration file's text, in the file's order.
QList<FieldValue> fieldsOf(const QByteArray& configText) {
    const TextLines lines(configText);
    QList<FieldValue> found;
    found.reserve(namedLines().size());
    for (const NamedLine& named : namedLines())
        found.append({named.field, fieldcaptions::caption(named.field),
                      QString::fromLatin1(lineValue(lines.at(named.line)))});
    return found;
}

// The fields whose values differ between two configuration files' texts, in the file's order;
// only those are named.
QList<Difference> differences(const QByteArray& fileText, const QByteArray& readerText) {
    const TextLines file(fileText);
    const TextLines reader(readerText);
    QList<Difference> found;
    for (const NamedLine& named : namedLines()) {
        const QByteArrayView inFile = lineValue(file.at(named.line));
        const QByteArrayView inReader = lineValue(reader.at(named.line));
        if (inFile != inReader)
            found.append({named.field, fieldcaptions::caption(named.field),
                          QString::fromLatin1(inFile), QString::fromLatin1(inReader)});
    }
    return found;
}

} // namespace

QList<FieldValue> ReaderSession::fields() {
    return fieldsOf(configText());
}

textfile::Lines ReaderSession::fileLines(const QString& path) const {
    if (kept_ && kept_->first == path)
        return kept_->second;
    return textfile::readLines(path, ConfigFiles::lineCount());
}

QString ReaderSession::formRefusal(const textfile::Lines& file, qsizetype printedBefore,
                                   const QByteArray& held) {
    // The form's rules said something as the file went in: what they did is not the file.
    if (messages.printed().size() > printedBefore)
        return QStringLiteral("the form does not take it as it is: ") +
               messages.printed().at(printedBefore).text;
    const TextLines heldLines(held);
    for (int i = 0; i < ConfigFiles::lineCount(); ++i) {
        const QByteArrayView line = heldLines.at(i);
        if (line != QByteArrayView(file.lines.value(i)))
            return QStringLiteral("line %1, %2, holds %3, which the form holds as %4")
                .arg(i + 1)
                .arg(fieldcaptions::named(form.files.lineField(i)),
                     QString::fromLatin1(file.lines.value(i)), QString::fromLatin1(line));
    }
    const OutgoingRecords sent = outgoingRecords(model);
    if (!sent.unsendable.isEmpty()) {
        const UnsendableField& field = sent.unsendable.first();
        return QStringLiteral("%1 holds \"%2\", which the reader cannot store as written (%3)")
            .arg(fieldcaptions::named(field.name, field.caption), field.text,
                 field.isTime ? QStringLiteral("a time in milliseconds from -32768 to 32767")
                              : QStringLiteral("a number from -32768 to 32767"));
    }
    // A number a text line holds is what the write sends (not, say, a keystroke count the
    // lists do not show).
    for (int i = 0; i < ConfigFiles::lineCount(); ++i) {
        const readerparameters::Parameter& parameter = readerparameters::parameterOnLine(i);
        const QByteArrayView line = i < file.lines.size() ? file.lines.at(i) : QByteArrayView();
        if (!line.startsWith('"'))
            continue; // a check box: sent as the rule for its state says
        bool whole = false;
        const int number =
            (line.size() > 1 ? line.sliced(1, line.size() - 2) : QByteArrayView()).toInt(&whole);
        const qint16 sentNumber = sent[parameter.record].at(parameter.offset);
        if (whole && number != sentNumber)
            return QStringLiteral("line %1, %2, holds %3, which the write would send as %4")
                .arg(i + 1)
                .arg(fieldcaptions::named(form.files.lineField(i)), QString::fromLatin1(line))
                .arg(sentNumber);
    }
    return {};
}

FileComparison ReaderSession::compareWithFile(const QString& path) {
    FileComparison result;
    result.readerText = configText();
    const QByteArray& readerText = result.readerText;
    const qsizetype printedBefore = messages.printed().size();
    const textfile::Lines file = fileLines(path);
    const bool loaded = form.files.loadConfigLines(path, file);
    const QByteArray loadedText = loaded ? configText() : QByteArray();
    result.why = loaded ? formRefusal(file, printedBefore, loadedText)
                        : messages.printed().value(messages.printed().size() - 1).text;
    if (!loaded || !result.why.isEmpty()) {
        result.outcome = FileComparison::Outcome::FileRefused;
        return result;
    }
    // The file is taken as written; a card format's bit counts then go over it as if typed.
    for (const auto& [field, text] : overFile)
        static_cast<TextControl*>(model.find(field))->setText(text);
    const QByteArray fileText = overFile.isEmpty() ? loadedText : configText();
    form.changes.compare();
    if (const QString unfetched = form.changes.unfetched(); !unfetched.isEmpty()) {
        result.outcome = FileComparison::Outcome::ReadFailed;
        result.failure = LibraryFailure{unfetched, lib.GetLastLibErr()};
        result.why =
            QStringLiteral("its %1 record could not be fetched to compare").arg(unfetched.mid(3));
        return result;
    }
    if (model.ConfigChanged->state() != 1)
        return result; // what the texts still differ in, the reader stores alike
    result.outcome = FileComparison::Outcome::Differs;
    result.differences = differences(fileText, readerText);
    return result;
}
