// Wiegand card formats as data: each format names where its facility code, card number, issue
// level and OEM code lie among the card's bits and which parity bits guard them. Decoding,
// encoding and the reader's bit-count settings all walk the one table; a user's own formats
// come from a JSON file and join the built-in ones.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace cardformats {

// The numbered fields a card may carry. Every table of fields is in this order.
enum class Field { Facility, Card, Issue, Oem };
inline constexpr Field kFields[] = {Field::Facility, Field::Card, Field::Issue, Field::Oem};
// "facility code", "card number", "issue level", "OEM code".
QString fieldName(Field field);
// "facility", "card", "issue", "oem": the field's key in JSON and on the command line.
QString fieldKey(Field field);

// A parity bit: with the bits it covers it holds an even or an odd number of ones.
struct Parity {
    int bit = 0;
    bool odd = false;
    QList<int> over;
};

// Bit positions count from 1, the first bit the card sends.
struct Format {
    QString name;
    QString description;
    int bits = 0;
    // Each field's positions, most significant first; empty for a field the format lacks.
    QList<int> facility;
    QList<int> card;
    QList<int> issue;
    QList<int> oem;
    // In the order they are set: a parity bit that covers another comes after it.
    QList<Parity> parity;
    QList<int> ones; // positions that are always 1
    // Where the layout is documented (built in), or the file it came from.
    QString source;
    bool builtIn = true;

    const QList<int>& positions(Field field) const;
    QList<int>& positions(Field field);
    bool has(Field field) const { return !positions(field).isEmpty(); }
};

struct Values {
    std::optional<quint64> facility;
    std::optional<quint64> card;
    std::optional<quint64> issue;
    std::optional<quint64> oem;

    const std::optional<quint64>& value(Field field) const;
    std::optional<quint64>& value(Field field);
};

// One format's reading of a card.
struct Reading {
    QString name;
    QString description;
    std::optional<quint64> facility; // none for a format without one (H10302)
    quint64 card = 0;
    std::optional<quint64> issue;
    std::optional<quint64> oem;
    bool parityOk = false;
};

// What the reader is set to for a format: bits stripped before and after the facility code
// and the card number, and the Filter Mask GET ID splits by (P, F, I, one a bit).
struct Settings {
    int lead = 0;
    int facilityBits = 0;
    int idBits = 0;
    int trail = 0;
    int total = 0;
    QString mask;

    // The reader's four bit counts by their fields' names, in the reader's record order:
    // iLeadParityBitCnt, iTrailParityBitCnt, iIDBitCnt, iTotalBitCnt.
    QList<std::pair<QString, int>> counts() const;
};

// The settings of a format the reader can be set for, or the reason in words why not.
struct Settability {
    std::optional<Settings> settings;
    QString reason;
};
Settability settability(const Format& format);

// What each bit of a format is.
enum class BitRole { Unused, Parity, Facility, Card, Issue, Oem, Fixed };
// The role of each bit, bit 1 first.
QList<BitRole> bitRoles(const Format& format);
// "parity", "facility code", "card number", "issue level", "OEM code", "always 1", "unused".
QString roleName(BitRole role);

// The card's bits ("0"/"1", first bit first) for the values; empty with `error` naming the
// field and its largest value when a value does not fit.
struct Encoding {
    QString bits;
    QString error;
};
Encoding encode(const Format& format, const Values& values);

// The formats a card may be read as: the built-in ones, then the user's.
class FormatTable {
public:
    static const FormatTable& builtIn();
    // The built-in formats and those of the user's file (`--formats FILE`, or the file in
    // the user's configuration folder when present); each format or file refused says why
    // in `problems`.
    static FormatTable withUserFormats(const QString& file, QStringList& problems);

    const QList<Format>& formats() const { return formats_; }
    // The format of this name, in any case; none when unknown.
    const Format* find(const QString& name) const;
    // Up to three known names nearest to `name`, the nearest first.
    QStringList nearestNames(const QString& name) const;
    // Every format of the card's length, those whose parity holds first. Bits text holding
    // any character but 0 and 1 reads as no format.
    QList<Reading> decode(const QString& bits) const;

    // Adds the formats of a JSON document; the file's name is for the messages.
    void addJson(const QByteArray& json, const QString& file, QStringList& problems);

private:
    QList<Format> formats_;
};

// The user's own formats: $XDG_CONFIG_HOME/tormelin/cardformats.json.
QString userFormatsPath();

// decode by the built-in formats.
QList<Reading> decode(const QString& bits);

// The last bitCount bits of hex (hexadecimal digits, most significant first, either case),
// padded with leading zeros to bitCount: a card's bits from the reader's ID bytes. Empty when
// hex holds a character that is not a hexadecimal digit or bitCount is not positive.
QString bitsOfHex(const QString& hex, int bitCount);
// The bits as hexadecimal digits, upper case, padded in front to whole digits.
QString hexOfBits(const QString& bits);
// The card's bits as GET ID shows them: "26 bits: 00.00.00.00.02.5F.4C.31."; empty for any
// other text ("Invalid ID!", nothing read yet).
QString bitsOfReaderText(const QString& shown);

} // namespace cardformats
