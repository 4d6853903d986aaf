#include "model/fieldcaptions.h"

#include "reader/readerparameters.h"

#include <algorithm>

namespace fieldcaptions {

QString caption(const QString& field) {
    const std::span<const readerparameters::Parameter> table = readerparameters::parameters();
    const auto found = std::find_if(table.begin(), table.end(), [&](const auto& parameter) {
        return parameter.captionOnWindow && parameter.caption &&
               field == QStringView(parameter.control);
    });
    return found == table.end() ? QString() : QString::fromUtf16(found->caption);
}

QString named(const QString& field, const QString& givenCaption) {
    const QString shown = givenCaption.isEmpty() ? caption(field) : givenCaption;
    return shown.isEmpty() ? field : QStringLiteral("%1 (%2)").arg(shown, field);
}

} // namespace fieldcaptions
