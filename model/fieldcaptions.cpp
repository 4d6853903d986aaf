#include "model/fieldcaptions.h"

#include "reader/readerparameters.h"

namespace fieldcaptions {

QString caption(const QString& field) {
    return readerparameters::windowCaption(field);
}

QString named(const QString& field, const QString& givenCaption) {
    const QString shown = givenCaption.isEmpty() ? caption(field) : givenCaption;
    return shown.isEmpty() ? field : QStringLiteral("%1 (%2)").arg(shown, field);
}

} // namespace fieldcaptions
