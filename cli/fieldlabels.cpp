#include "cli/fieldlabels.h"

#include "model/fieldcaptions.h"

namespace fieldlabels {

QString label(const QString& field) {
    return fieldcaptions::caption(field);
}

QString named(const QString& field) {
    return fieldcaptions::named(field);
}

} // namespace fieldlabels
