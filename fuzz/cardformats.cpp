// A user's file of card formats, on any bytes. Every format it keeps is sound: its fields and
// parity bits lie inside its bits, none overlaps another, each field is at most 64 bits
// wide; a card encoded by it decodes to the same values with its parity holding, and the
// reader's settings of it add up to its length.
#include "filter/cardformats.h"
#include "fuzz/invariant.h"

#include <QByteArray>
#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cardformats::FormatTable table = cardformats::FormatTable::builtIn();
    const qsizetype builtIn = table.formats().size();
    QStringList problems;
    table.addJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                  QStringLiteral("fuzz.json"), problems);
    for (const QString& problem : problems)
        FUZZ_ASSERT(problem.startsWith(QLatin1String("fuzz.json: ")));
    for (qsizetype i = builtIn; i < table.formats().size(); ++i) {
        const cardformats::Format& format = table.formats().at(i);
        FUZZ_ASSERT(!format.builtIn && format.bits >= 1 && format.bits <= 128);
        FUZZ_ASSERT(table.find(format.name) == &format);
        QSet<int> taken;
        cardformats::Values values;
        for (cardformats::Field field : cardformats::kFields) {
            const QList<int>& positions = format.positions(field);
            FUZZ_ASSERT(positions.size() <= 64);
            for (int position : positions) {
                FUZZ_ASSERT(position >= 1 && position <= format.bits && !taken.contains(position));
                taken.insert(position);
            }
            if (!positions.isEmpty())
                values.value(field) =
                    positions.size() >= 64 ? ~quint64(0) : (quint64(1) << positions.size()) - 1;
        }
        FUZZ_ASSERT(format.has(cardformats::Field::Card));
        for (const cardformats::Parity& parity : format.parity) {
            FUZZ_ASSERT(!taken.contains(parity.bit));
            taken.insert(parity.bit);
            for (int position : parity.over)
                FUZZ_ASSERT(position >= 1 && position <= format.bits && position != parity.bit);
        }
        const cardformats::Encoding encoding = cardformats::encode(format, values);
        FUZZ_ASSERT(encoding.error.isEmpty() && encoding.bits.size() == format.bits);
        bool found = false;
        for (const cardformats::Reading& reading : table.decode(encoding.bits)) {
            if (reading.name != format.name)
                continue;
            found = true;
            FUZZ_ASSERT(reading.parityOk && reading.card == *values.card);
            FUZZ_ASSERT(reading.facility == values.facility && reading.issue == values.issue &&
                        reading.oem == values.oem);
        }
        FUZZ_ASSERT(found);
        const cardformats::Settability settable = cardformats::settability(format);
        FUZZ_ASSERT(settable.settings.has_value() == settable.reason.isEmpty());
        if (settable.settings) {
            const cardformats::Settings& s = *settable.settings;
            FUZZ_ASSERT(s.lead + s.facilityBits + s.idBits + s.trail == format.bits);
            FUZZ_ASSERT(s.mask.size() == format.bits);
        }
    }
    return 0;
}
