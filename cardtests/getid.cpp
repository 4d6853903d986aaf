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
    model_.Command1->onClick([this] { getCardId(); });
}

QString GetId::defaultMask(int bitCount) {
    for (const DefaultMask& row : kDefaultMasks)
        if (row.bitCount == bitCount)
            return QString::fromLatin1(row.mask);
    return QString();
}

QString CardRead::rawText() const {
    QString raw;
    for (int i = 7; i >= 0; --i)
        raw += hexByte(bytes[static_cast<std::size_t>(i)]) + u'.';
    return raw;
}

QString CardRead::hexText() const {
    QString hex;
    for (int i = 7; i >= 0; --i)
        hex += hexByte(bytes[static_cast<std::size_t>(i)]);
    return hex;
}

CardRead GetId::getCardId(const QString& mask) {
    model_.Text4->setText(mask);
    return getCardId();
}

// Nothing here reports a failure: a step that fails leaves its result empty and the next
// one runs.
CardRead GetId::getCardId() {
    FormModel& model = model_;
    if (!offerToWriteChanges(model_, messages_, writing_))
        return CardRead(CardRead::Status::ChangesNotWritten);
    model.Text2->clear();

    CardRead card;
    const qint16 bitCount = lib_.GetActiveID(card.bytes);
    if (bitCount == 0) {
        model.Text2->setText(invalidIdText());
        return CardRead(CardRead::Status::NoCard);
    }
    card.bitCount = bitCount;
    if (isBlank(model.Text4->text())) {
        if (const QString mask = defaultMask(bitCount); !mask.isEmpty())
            model.Text4->setText(mask);
    }
    card.mask = model.Text4->text();
    model.Text2->setText(QString::number(bitCount) + QStringLiteral(" bits: ") + card.rawText());

    QString facilityBits;
    QString idBits;
    // Quorvex1 lives on the window: without one both stay empty.
    host_.doTheSplit(card.mask, shortenedHex(card.hexText()), facilityBits, idBits);
    card.facility = numbertext::variantText(host_.binaryToDecimal(facilityBits));
    model.Text5->setText(card.facility);
    card.id = numbertext::variantText(host_.binaryToDecimal(idBits));
    model.Text6->setText(card.id);
    return card;
}
