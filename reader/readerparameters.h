#pragma once

#include "reader/record.h"

#include <QString>

#include <array>
#include <cstddef>
#include <span>

class ReaderLibrary;

// The reader's parameters, each stated once: which control of the form shows it, where the
// reader keeps it, how it is encoded, which line of a configuration file holds it and what a
// person reads beside it. The Read, the write, the change detection, the configuration files
// and tormelinctl's captions all follow this table.
namespace readerparameters {

// A text the program states as a literal (the table's names, reasons and captions; the form's
// control names) as a QString that refers to the literal rather than copying it.
inline QString literalText(const char16_t* literal) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(literal),
                                QStringView(literal).size());
}

// The reader's nine parameter records, in the order the Read fetches them.
enum class RecordId { IdDisp, Led, IdDisp2, IdDisp3, Flags2, IdBits, Flags, Time, Flags3 };
inline constexpr std::size_t kRecordCount = 9;

// How a record is fetched from and set into the reader library, and how a failure of either
// call is reported.
struct RecordCalls {
    qint16 (ReaderLibrary::*get)(Record&);
    qint16 (ReaderLibrary::*set)(Record&);
    const char16_t* getReason; // "GetIDDispParms": the record is "IDDispParms"
    const char16_t* setReason;
};
const RecordCalls& calls(RecordId record);

// One of each record.
class RecordSet {
public:
    Record& operator[](RecordId id) { return records_.at(static_cast<std::size_t>(id)); }
    const Record& operator[](RecordId id) const {
        return records_.at(static_cast<std::size_t>(id));
    }

private:
    std::array<Record, kRecordCount> records_;
};

// How the form holds a parameter's value.
enum class Encoding {
    Box,           // a check box, read and sent as its state (0, 1 or 2)
    Flag,          // a check box, read as its state, sent as 1 when ticked and 0 otherwise
    Number,        // a text field holding a number
    Time,          // a text field holding milliseconds: sent rounded down, refused unless one
                   // number
    KeystrokeCode, // a hidden text field holding the code its keystroke list shows
};

// The parameters that do not simply follow their encoding, each for its reason.
enum class Rule {
    None,
    // The colours are the reader's to set unless the SDK controls the LED: read and sent only
    // while "SDK Controls LED" is ticked, cleared on a Read otherwise.
    LedColour,
    // The number of keystrokes of a group: read from the reader, but sent as the number of
    // the group's lists that show a keystroke, so never compared.
    KeystrokeCount,
    // Card-removed characters exist on RS-232 readers only: read (after the keystroke lists)
    // and compared only for an RS-232 reader; a USB reader's fields may hold anything (the
    // start text "Text8" of a file saved before any Read), sent as before.
    CardRemovedCode,
    // Only 1 ticks the box on a Read; any other value clears it.
    TicksOnOne,
    // "Fac Hex" sets the special format and its facility flag together: both are sent as 1
    // while "Fac Hex" is not clear.
    SpecialFormat,
    // "Fac Hex" shows the reader's value only while the special format is on (1), and is
    // cleared while it is off (0).
    FacHex,
    // The special format's ID flag is never sent, and a Read clears it unless the special
    // format is greyed (2).
    SpecialFormatId,
};

// How a line of a configuration file becomes its field's value.
enum class LineRule {
    None,           // not in configuration files
    Quoted,         // text: the quotes around it go
    QuotedCode,     // text, as Quoted; the code's keystroke list then shows it
    Number,         // check box: the whole line is the state
    TolerantNumber, // check box: the state, quoted or bare
    LeadingNumber,  // check box: the number the (quoted or bare) line begins with, else 0
    TolerantText,   // text: quoted or, one character long, bare
};

// What leaving a field corrects, when a person leaves it for another control of the window.
enum class LeavingCorrection {
    None,
    // A card ID stays valid for at least 900 ms: any other text becomes "900".
    HoldTimeMinimum,
    // The reader strips at most 15 parity bits at either end: more become "0".
    ParityBitCount,
};

struct Parameter {
    const char16_t* control; // the control's name, as messages and configuration files name it
    RecordId record;
    int offset; // the byte offset within the record
    Encoding encoding;
    Rule rule = Rule::None;
    int line = 0; // its line in a configuration file, from 1; 0 when files do not hold it
    LineRule lineRule = LineRule::None;
    const char16_t* list = nullptr; // the keystroke list that shows the code
    // What a person reads beside the control, or what messages call a hidden one.
    const char16_t* caption = nullptr;
    bool captionOnWindow = true;
    // Editing the control runs the change detection. The keystroke counts and the codes the
    // keystroke lists write are compared by the lists' own rules, once those have settled.
    bool editRunsChangeDetection = true;
    LeavingCorrection leavingCorrection = LeavingCorrection::None;
};

// Every parameter, the records in the order the Read fetches them and each record's fields
// in the order the Read sets them.
std::span<const Parameter> parameters();

// A configuration file has 47 lines. Every writer writes the lock-out time twice, on line 18
// and again on line 20, and the second one is what a load leaves in the field.
inline constexpr int kLineCount = 47;
inline constexpr int kRepeatedLine = 20;
inline constexpr int kRepeatedLineSource = 18;

// The parameter a line of a configuration file (0 to 46) holds.
const Parameter& parameterOnLine(int index);

} // namespace readerparameters
