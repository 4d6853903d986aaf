#include "cardtests/getid.h"

#include "cardtests/unwrittenchanges.h"
#include "model/formhost.h"
#include "model/formmodel.h"
#include "model/messages.h"
#include "model/numbertext.h"
#include "reader/readerlibrary.h"
#include "session/writing.h"

#include <algorithm>
#include <array>

namespace {

struct DefaultMask {
    int bitCount;
    const char* mask;
};

// The card formats GET ID recognises by their length alone.
constexpr DefaultMask kDefaultMasks[] = {
    {26, "PFFFFFFFFIIIIIIIIIIIIIIIIP"},          // 1 parity, 8 facility, 16 ID, 1 parity
    {24, "FFFFFFFFIIIIIIIIIIIIIIII"},            // 8 facility, 16 ID
    {34, "PFFFFFFFFFFFFFFFFIIIIIIIIIIIIIIIIP"},  // 1 parity, 16 facility, 16 ID, 1 parity
    {35, "PPFFFFFFFFFFFFFFFFIIIIIIIIIIIIIIIIP"}, // 2 parity, 16 facility, 16 ID, 1 parity
    // 32 positions: the most significant of the 33 bits is ignored.
    {33, "FFFFFFFFFFFFFFFFIIIIIIIIIIIIIIII"}, // 16 facility, 16 ID
};

// Blank: nothing but spaces.
bool isBlank(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

QString hexByte(quint8 byte) {
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

// Up to eight leading "00" pairs go: an ID of zero bytes becomes the empty text.
QString shortenedHex(QString hex) {
    for (int i = 0; i < 8 && hex.startsWith(QStringLiteral("00")); ++i)
        hex.remove(0, 2);
    return hex;
}

} // namespace

void GetId::connectHandlers() {
    ui_.Command1->onClick([this] { getCardId(); });
}

QString GetId::defaultMask(int bitCount) {
    for (const DefaultMask& row : kDefaultMasks)
        if (row.bitCount == bitCount)
            return QString::fromLatin1(row.mask);
    return QString();
}

// Nothing here reports a failure: a step that fails leaves its result empty and the next
// one runs.
void GetId::getCardId() {
    FormModel& ui = ui_;
    if (!offerToWriteChanges(ui_, messages_, writing_))
        return;
    ui.Text2->clear();

    // One little-endian number: byte 7 the most significant.
    std::array<quint8, 8> id{};
    const qint16 bitCount = lib_.GetActiveID(id);
    if (bitCount == 0) {
        ui.Text2->setText(invalidIdText());
        return;
    }
    const QString countText = QString::number(bitCount) + QStringLiteral(" bits: ");
    QString raw;
    QString hex;
    for (int i = 7; i >= 0; --i) {
        const QString digits = hexByte(id[static_cast<std::size_t>(i)]);
        raw += digits + u'.';
        hex += digits;
    }
    if (isBlank(ui.Text4->text())) {
        if (const QString mask = defaultMask(bitCount); !mask.isEmpty())
            ui.Text4->setText(mask);
    }
    const QString mask = ui.Text4->text();
    ui.Text2->setText(countText + raw);

    QString facilityBits;
    QString idBits;
    // Quorvex1 lives on the window: without one both stay empty.
    host_.doTheSplit(mask, shortenedHex(hex), facilityBits, idBits);
    ui.Text5->setText(numbertext::variantText(host_.binaryToDecimal(facilityBits)));
    ui.Text6->setText(numbertext::variantText(host_.binaryToDecimal(idBits)));
}
