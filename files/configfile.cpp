#include "files/configfile.h"

#include "core/formcore.h"
#include "core/formfields.h"
#include "core/formmodel.h"
#include "core/keystroketables.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/textfile.h"
#include "format/keystrokeselection.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// How a line read from a file becomes its field's value.
enum class Rule {
    Strip,          // text: the quotes around it go
    Number,         // check box: the whole line is the state
    TolerantNumber, // check box: the state, quoted or bare
    LeadingNumber,  // check box: the number the (quoted or bare) line begins with, else 0
    TolerantText,   // text: quoted or, one character long, bare
};

using TextField = TextControl* FormModel::*;
using CheckBox = CheckControl* FormModel::*;
using KeystrokeList = ListControl* FormModel::*;

// One line of a configuration file: a text field, written in quotes, or a check box,
// written as its bare state.
struct Line {
    TextField text = nullptr;
    CheckBox box = nullptr;
    Rule rule = Rule::Strip;
    // The list that shows a loaded keystroke code; the lists of the FAC/ID keystroke, the
    // appended keystroke and the card-removed characters are left as they were.
    KeystrokeList lookup = nullptr;
};

constexpr Line quoted(TextField field, Rule rule = Rule::Strip, KeystrokeList lookup = nullptr) {
    return {field, nullptr, rule, lookup};
}
constexpr Line bare(CheckBox box, Rule rule) {
    return {nullptr, box, rule, nullptr};
}

using U = FormModel;
constexpr qsizetype kLineCount = 47;

// The file, line by line: both the writer and the reader follow this table.
constexpr std::array<Line, kLineCount> kLines{{
    quoted(&U::iFACIDDelim),
    quoted(&U::iELDelim),
    quoted(&U::iIDDispLen),
    quoted(&U::iFACDispLen),
    quoted(&U::iLeadParityBitCnt),
    quoted(&U::iTrailParityBitCnt),
    quoted(&U::iIDBitCnt),
    quoted(&U::iTotalBitCnt),
    bare(&U::bFixLenDsp, Rule::Number),
    bare(&U::bFrcBitCntEx, Rule::Number),
    bare(&U::bStripFac, Rule::Number),
    bare(&U::bSndFac, Rule::Number),
    bare(&U::bUseDelFac2Id, Rule::Number),
    bare(&U::bNoUseELChar, Rule::Number),
    bare(&U::bSndOnRx, Rule::Number),
    bare(&U::bHaltKBSnd, Rule::Number),
    quoted(&U::iBitStrmTO),
    quoted(&U::iIDLockOutTm),
    quoted(&U::iIDHoldTO),
    // Line 20 repeats line 18: every writer writes the lock-out time twice, and the
    // second one is what a load leaves in the field.
    quoted(&U::iIDLockOutTm),
    quoted(&U::iUSBKeyPrsTm),
    quoted(&U::iUSBKeyRlsTm),
    quoted(&U::iLeadChrCnt),
    quoted(&U::iLeadChr0, Rule::Strip, &U::Combo3),
    quoted(&U::iLeadChr1, Rule::Strip, &U::Combo4),
    quoted(&U::iLeadChr2, Rule::Strip, &U::Combo7),
    bare(&U::bDspHex, Rule::TolerantNumber),
    bare(&U::bWiegInvData, Rule::LeadingNumber),
    bare(&U::bAppCtrlsLED, Rule::LeadingNumber),
    bare(&U::iRedLEDState, Rule::LeadingNumber),
    bare(&U::iGrnLEDState, Rule::LeadingNumber),
    bare(&U::IgnoreHW, Rule::TolerantNumber),
    quoted(&U::iCrdGnChr0, Rule::TolerantText),
    quoted(&U::iCrdGnChr1, Rule::TolerantText),
    bare(&U::bBeepID, Rule::TolerantNumber),
    bare(&U::bRevWiegBits, Rule::TolerantNumber),
    bare(&U::bRevBytes, Rule::TolerantNumber),
    bare(&U::bUseNumKP, Rule::TolerantNumber),
    bare(&U::bSndSFON, Rule::TolerantNumber),
    bare(&U::bSndSFFC, Rule::TolerantNumber),
    bare(&U::bSndSFID, Rule::TolerantNumber),
    quoted(&U::iTrailChrCnt),
    quoted(&U::iTrailChr0, Rule::Strip, &U::Combo8),
    quoted(&U::iTrailChr1, Rule::Strip, &U::Combo9),
    quoted(&U::iTrailChr2, Rule::Strip, &U::Combo10),
    bare(&U::bPrxProEm, Rule::TolerantNumber),
    bare(&U::bUse64Bit, Rule::TolerantNumber),
}};

// The 47 lines as the form holds them now, each ending CR LF.
QByteArray configText(const FormModel& ui) {
    QByteArray text;
    text.reserve(1024);
    for (const Line& line : kLines) {
        if (line.text) {
            text += '"';
            text += (ui.*line.text)->text().toLatin1(); // one byte a character
            text += '"';
        } else {
            text += QByteArray::number((ui.*line.box)->state());
        }
        text += "\r\n";
    }
    return text;
}

QString shownName(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

// The first kLineCount lines of a file, without their line ends; or why they cannot be had.
struct FileLines {
    QStringList lines;
    QString problem;
};

// A CR that ends no line is what is left of line ends written as CR alone (as old Mac
// editors do): the file then reads as far fewer lines than it holds.
bool endsLinesWithCrAlone(const QList<QByteArray>& lines) {
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](const QByteArray& line) { return line.contains('\r'); });
}

FileLines readLines(const QString& path) {
    const textfile::Lines file = textfile::readLines(path, kLineCount);
    if (!file.problem.isEmpty())
        return {{},
                QStringLiteral("Cannot read the configuration file %1: %2")
                    .arg(shownName(path), file.problem)};
    FileLines result;
    for (const QByteArray& line : file.lines)
        result.lines << QString::fromLatin1(line); // one byte a character
    if (result.lines.size() >= kLineCount)
        return result;
    if (endsLinesWithCrAlone(file.lines))
        result.problem =
            QStringLiteral("The configuration file %1 ends its lines with CR alone, not with CR LF "
                           "or LF; nothing was loaded.")
                .arg(shownName(path));
    else
        result.problem =
            QStringLiteral("The configuration file %1 has only %2 of its %3 lines; nothing was "
                           "loaded.")
                .arg(shownName(path))
                .arg(result.lines.size())
                .arg(kLineCount);
    return result;
}

// The last character goes, then the first: the quotes around a written text.
QString stripped(const QString& line) {
    return line.size() <= 2 ? QString() : line.mid(1, line.size() - 2);
}

// Quoted or bare: a line longer than one character loses its first and last.
QString tolerant(const QString& line) {
    return line.size() > 1 ? stripped(line) : line;
}

// The whole text as a number, rounded; an empty text counts as 0.
std::optional<int> wholeNumber(const QString& text) {
    if (text.isEmpty())
        return 0;
    return numbertext::strictValue16(text);
}

// The state a check-box line gives its box; nothing when the box keeps its state.
std::optional<int> stateOf(Rule rule, const QString& line) {
    switch (rule) {
    case Rule::Number:
        return wholeNumber(line);
    case Rule::TolerantNumber:
        return wholeNumber(tolerant(line));
    case Rule::LeadingNumber: {
        const double number = numbertext::roundHalfEven(numbertext::leadingValue(tolerant(line)));
        if (number < 0 || number > 2)
            return std::nullopt;
        return static_cast<int>(number);
    }
    case Rule::Strip:
    case Rule::TolerantText:
        break;
    }
    return std::nullopt;
}

// Sets one line's field, running its handler, then shows a keystroke code in its list.
void applyLine(FormCore& f, const Line& line, const QString& text) {
    if (line.box) {
        if (const std::optional<int> state = stateOf(line.rule, text))
            formfields::setState(f.ui.*line.box, *state);
        return;
    }
    TextControl* field = f.ui.*line.text;
    field->setText(line.rule == Rule::TolerantText ? tolerant(text) : stripped(text));
    if (line.lookup)
        keystrokes::codeLookup(f.ui.*line.lookup, field->text(), f.state.LastCodeIndex);
}

} // namespace

void ConfigFiles::connectHandlers() {
    f.ui.mnuFileOpen->onClick([this] { mnuFileOpen_Click(); });
    f.ui.mnuFileSave->onClick([this] { mnuFileSave_Click(); });
    f.ui.mnuFileSaveAs->onClick([this] { mnuFileSaveAs_Click(); });
}

void ConfigFiles::mnuFileSave_Click() {
    saveTo(defaultFileName(), savedText());
}

QByteArray ConfigFiles::savedText() {
    // "Text4" is a placeholder, not a keystroke code: Save writes it, and leaves it, as 0.
    if (f.ui.iLeadChr2->text() == QLatin1String("Text4"))
        f.ui.iLeadChr2->setText(QStringLiteral("0"));
    return configText(f.ui);
}

QString ConfigFiles::lineField(int index) const {
    const Line& line = kLines.at(static_cast<std::size_t>(index));
    return line.text ? (f.ui.*line.text)->objectName() : (f.ui.*line.box)->objectName();
}

int ConfigFiles::lineCount() {
    return static_cast<int>(kLineCount);
}

void ConfigFiles::mnuFileSaveAs_Click() {
    QString path = f.dialogs.saveFileName(QStringLiteral("Save As"), fileFilter());
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets ".hwg", or the Open dialog's filter would hide the
    // file; a name with any suffix is kept as typed ("reader." becomes "reader.hwg").
    if (const QFileInfo typed(path); typed.suffix().isEmpty() && !typed.fileName().isEmpty())
        path += path.endsWith(QLatin1Char('.')) ? QStringLiteral("hwg") : QStringLiteral(".hwg");
    saveTo(path, configText(f.ui));
}

void ConfigFiles::mnuFileOpen_Click() {
    const QString path = f.dialogs.openFileName(QStringLiteral("Open"), fileFilter());
    if (!path.isEmpty())
        loadConfigData(path);
}

void ConfigFiles::saveTo(const QString& path, const QByteArray& text) {
    const QString failure = textfile::save(path, text);
    if (!failure.isEmpty())
        f.dialogs.notice(QStringLiteral("Could not save the configuration to %1: %2")
                             .arg(shownName(path), failure));
}

bool ConfigFiles::loadConfigData(const QString& sFile) {
    const FileLines file = readLines(sFile);
    if (!file.problem.isEmpty()) {
        f.dialogs.notice(file.problem);
        return false;
    }
    // The file's leading keystrokes come before its trailing ones: trailing keystrokes
    // still shown from before would count against them and be removed, with a message,
    // from a file that holds at most three. The file's trailing lines choose them again.
    keystrokes_.clearTrailingKeystrokes();
    for (qsizetype i = 0; i < kLineCount; ++i)
        applyLine(f, kLines[i], file.lines.at(i));
    return true;
}
