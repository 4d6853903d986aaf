#include "files/configfile.h"

#include "model/fieldcaptions.h"
#include "model/formfields.h"
#include "model/formmodel.h"
#include "model/formstate.h"
#include "model/keystroketables.h"
#include "model/messages.h"
#include "model/numbertext.h"
#include "model/textfile.h"
#include "outputformat/keystrokeselection.h"

#include <QFileInfo>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <optional>

namespace {

using readerparameters::LineRule;
constexpr qsizetype kLineCount = readerparameters::kLineCount;

// The field that line `index` of a file holds.
const FormModel::ParameterField& fieldOnLine(const FormModel& model, int index) {
    return model.parameterField(readerparameters::parameterOnLine(index));
}

// The 47 lines as the form holds them now, each ending CR LF. A text is written one byte a
// character (Latin-1, "?" for a character it lacks), straight into the file's text.
QByteArray configText(const FormModel& model) {
    QStringEncoder latin1(QStringConverter::Latin1);
    QByteArray text(1024, Qt::Uninitialized);
    char* end = text.data();
    for (int line = 0; line < kLineCount; ++line) {
        const FormModel::ParameterField& field = fieldOnLine(model, line);
        // A text's quotes and the line end, or a box's digit and the line end.
        const qsizetype longest = field.text ? field.text->text().size() + 4 : 3;
        if (const qsizetype at = end - text.data(); text.size() < at + longest) {
            text.resize(2 * (at + longest));
            end = text.data() + at;
        }
        if (field.text) {
            *end++ = '"';
            end = latin1.appendToBuffer(end, field.text->text());
            *end++ = '"';
        } else {
            *end++ = static_cast<char>('0' + field.box->state()); // 0, 1 or 2
        }
        *end++ = '\r';
        *end++ = '\n';
    }
    text.truncate(end - text.data());
    return text;
}

QString shownName(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

// A CR that ends no line is what is left of line ends written as CR alone (as old Mac
// editors do): the file then reads as far fewer lines than it holds.
bool endsLinesWithCrAlone(const QList<QByteArray>& lines) {
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](const QByteArray& line) { return line.contains('\r'); });
}

// Why the load does not take a file read with textfile::readLines; empty when it has its
// kLineCount lines.
QString loadProblem(const QString& path, const textfile::Lines& file) {
    if (!file.problem.isEmpty())
        return QStringLiteral("Cannot read the configuration file %1: %2")
            .arg(shownName(path), file.problem);
    if (file.lines.size() >= kLineCount)
        return {};
    if (endsLinesWithCrAlone(file.lines))
        return QStringLiteral("The configuration file %1 ends its lines with CR alone, not with "
                              "CR LF or LF; nothing was loaded.")
            .arg(shownName(path));
    return QStringLiteral("The configuration file %1 has only %2 of its %3 lines; nothing was "
                          "loaded.")
        .arg(shownName(path))
        .arg(file.lines.size())
        .arg(kLineCount);
}

// A line is read one byte a character (Latin-1); only the part a field takes becomes a text.

// The last character goes, then the first: the quotes around a written text.
QByteArrayView stripped(QByteArrayView line) {
    return line.size() <= 2 ? QByteArrayView() : line.sliced(1, line.size() - 2);
}

// Quoted or bare: a line longer than one character loses its first and last.
QByteArrayView tolerant(QByteArrayView line) {
    return line.size() > 1 ? stripped(line) : line;
}

// The whole text as a number, rounded; an empty text counts as 0.
std::optional<int> wholeNumber(QByteArrayView text) {
    if (text.isEmpty())
        return 0;
    return numbertext::strictValue16(QString::fromLatin1(text));
}

// The state a check-box line gives its box; nothing when the box keeps its state.
std::optional<int> stateOf(LineRule rule, QByteArrayView line) {
    switch (rule) {
    case LineRule::Number:
        return wholeNumber(line);
    case LineRule::TolerantNumber:
        return wholeNumber(tolerant(line));
    case LineRule::LeadingNumber: {
        const double number = numbertext::roundHalfEven(
            numbertext::leadingValue(QString::fromLatin1(tolerant(line))));
        if (number < 0 || number > 2)
            return std::nullopt;
        return static_cast<int>(number);
    }
    case LineRule::None:
    case LineRule::Quoted:
    case LineRule::QuotedCode:
    case LineRule::TolerantText:
        break;
    }
    return std::nullopt;
}

// Sets one line's field, running its handler, then shows a keystroke code in its list.
// Only the keystroke groups' lists show a loaded code: the lists of the FAC/ID keystroke, the
// appended keystroke and the card-removed characters are left as they were.
void applyLine(const FormModel::ParameterField& field, QByteArrayView line, qint16& lastCodeIndex) {
    const LineRule rule = field.parameter->lineRule;
    if (field.box) {
        if (const std::optional<int> state = stateOf(rule, line))
            formfields::setState(field.box, *state);
        return;
    }
    field.text->setText(
        QString::fromLatin1(rule == LineRule::TolerantText ? tolerant(line) : stripped(line)));
    if (rule == LineRule::QuotedCode)
        keystrokes::codeLookup(field.list, field.text->text(), lastCodeIndex);
}

// ---- the strict reading ----------------------------------------------------------------

// A text as a message shows it: the start of a long one, "nothing" for none.
QString shownText(const QByteArray& text) {
    constexpr qsizetype kShown = 40;
    if (text.isEmpty())
        return QStringLiteral("nothing");
    const QString shown = QString::fromLatin1(text.left(kShown));
    return text.size() > kShown ? shown + QStringLiteral("...") : shown;
}

// The number the write would send for a text field's text; nothing when the write would
// refuse the text rather than send a number.
std::optional<qint16> numberSent(const readerparameters::Parameter& parameter,
                                 const QString& text) {
    if (parameter.encoding == readerparameters::Encoding::Time)
        return numbertext::strictFloorValue16(text);
    return numbertext::faithfulValue16(text);
}

// What a line takes as written, by its rule; the load (applyLine) makes the most of anything
// else, and so does not take it as written.
bool takenAsWritten(const readerparameters::Parameter& parameter, const QByteArray& line) {
    switch (parameter.lineRule) {
    case LineRule::Number:
    case LineRule::TolerantNumber:
    case LineRule::LeadingNumber:
        // A check box: its state, bare.
        return line == "0" || line == "1" || line == "2";
    case LineRule::Quoted:
    case LineRule::QuotedCode:
    case LineRule::TolerantText: {
        // A text between double quotes. A number in it is written whole, as the field sends
        // it ("12.7", " 12" or "12abc" would reach the reader as another text); a text that
        // holds no number the write would send is left for the write to refuse.
        if (line.size() < 2 || !line.startsWith('"') || !line.endsWith('"') || line.count('"') != 2)
            return false;
        const QString text = QString::fromLatin1(line.mid(1, line.size() - 2));
        const std::optional<qint16> sent = numberSent(parameter, text);
        return !sent || numbertext::text(*sent) == text;
    }
    case LineRule::None:
        break;
    }
    return false;
}

QString whatTheLineTakes(const readerparameters::Parameter& parameter) {
    switch (parameter.lineRule) {
    case LineRule::Number:
    case LineRule::TolerantNumber:
    case LineRule::LeadingNumber:
        return QStringLiteral("the check box's state written bare: 0, 1 or 2");
    case LineRule::Quoted:
    case LineRule::QuotedCode:
    case LineRule::TolerantText:
        return QStringLiteral("a whole number between double quotes, such as \"0\" or \"1234\"");
    case LineRule::None:
        break;
    }
    return {};
}

} // namespace

QString ConfigFiles::lineRefusal(int index, const QByteArray& line) {
    const readerparameters::Parameter& parameter = readerparameters::parameterOnLine(index);
    if (takenAsWritten(parameter, line))
        return {};
    return QStringLiteral("line %1, %2, holds %3; the line takes %4")
        .arg(index + 1)
        .arg(fieldcaptions::named(readerparameters::literalText(parameter.control)),
             shownText(line), whatTheLineTakes(parameter));
}

QString ConfigFiles::strictRefusal(const QString& path, textfile::Lines* taken) {
    const auto refused = [&](const QString& why) {
        return QStringLiteral("The configuration file %1 is refused: %2; nothing was loaded.")
            .arg(shownName(path), why);
    };
    // Decided before a byte is read: a file of megabytes is refused at once.
    if (const QFileInfo info(path); info.isFile() && info.size() > kStrictMaxSize)
        return refused(QStringLiteral("it holds %1 bytes, more than the %2 a configuration "
                                      "file may hold")
                           .arg(info.size())
                           .arg(kStrictMaxSize));
    const textfile::Lines file = textfile::readLines(path, kLineCount + 1);
    if (!file.problem.isEmpty() || file.lines.size() < kLineCount)
        return loadProblem(path, file);
    for (qsizetype i = 0; i < file.lines.size(); ++i)
        if (file.lines.at(i).size() > kMaxLineLength)
            return refused(QStringLiteral("line %1 is %2 bytes long, more than the %3 a line "
                                          "may hold")
                               .arg(i + 1)
                               .arg(file.lines.at(i).size())
                               .arg(kMaxLineLength));
    if (file.lines.size() > kLineCount)
        return refused(QStringLiteral("it goes on after its %1 lines: line %2 holds %3")
                           .arg(kLineCount)
                           .arg(kLineCount + 1)
                           .arg(shownText(file.lines.at(kLineCount))));
    for (int i = 0; i < kLineCount; ++i)
        if (const QString why = lineRefusal(i, file.lines.at(i)); !why.isEmpty())
            return refused(why);
    if (taken)
        *taken = file;
    return {};
}

void ConfigFiles::connectHandlers() {
    model_.mnuFileOpen->onClick([this] { open(); });
    model_.mnuFileSave->onClick([this] { save(); });
    model_.mnuFileSaveAs->onClick([this] { saveAs(); });
}

void ConfigFiles::save() {
    saveTo(defaultFileName(), savedText());
}

QByteArray ConfigFiles::savedText() {
    // "Text4" is a placeholder, not a keystroke code: Save writes it, and leaves it, as 0.
    if (model_.iLeadChr2->text() == QLatin1String("Text4"))
        model_.iLeadChr2->setText(QStringLiteral("0"));
    return configText(model_);
}

QString ConfigFiles::lineField(int index) {
    return readerparameters::literalText(readerparameters::parameterOnLine(index).control);
}

int ConfigFiles::lineCount() {
    return static_cast<int>(kLineCount);
}

void ConfigFiles::saveAs() {
    QString path = messages_.saveFileName(QStringLiteral("Save As"), fileFilter());
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets ".hwg", or the Open dialog's filter would hide the
    // file; a name with any suffix is kept as typed ("reader." becomes "reader.hwg").
    if (const QFileInfo typed(path); typed.suffix().isEmpty() && !typed.fileName().isEmpty())
        path += path.endsWith(QLatin1Char('.')) ? QStringLiteral("hwg") : QStringLiteral(".hwg");
    saveTo(path, configText(model_));
}

void ConfigFiles::open() {
    const QString path = messages_.openFileName(QStringLiteral("Open"), fileFilter());
    if (!path.isEmpty())
        loadConfigData(path);
}

void ConfigFiles::saveTo(const QString& path, const QByteArray& text) {
    const QString failure = textfile::save(path, text);
    if (!failure.isEmpty())
        messages_.notice(QStringLiteral("Could not save the configuration to %1: %2")
                             .arg(shownName(path), failure));
}

bool ConfigFiles::loadConfigData(const QString& path) {
    return loadConfigLines(path, textfile::readLines(path, kLineCount));
}

bool ConfigFiles::loadConfigLines(const QString& path, const textfile::Lines& file) {
    if (const QString problem = loadProblem(path, file); !problem.isEmpty()) {
        messages_.notice(problem);
        return false;
    }
    // The file's leading keystrokes come before its trailing ones: trailing keystrokes
    // still shown from before would count against them and be removed, with a message,
    // from a file that holds at most three. The file's trailing lines choose them again.
    keystrokes_.clearTrailingKeystrokes();
    for (int i = 0; i < kLineCount; ++i)
        applyLine(fieldOnLine(model_, i), file.lines.at(i), state_.lastCodeIndex);
    return true;
}
