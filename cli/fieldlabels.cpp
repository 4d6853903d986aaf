#include "cli/fieldlabels.h"

#include "core/readerparameters.h"

namespace fieldlabels {

QString label(const QString& field) {
    return readerparameters::windowCaption(field);
}

} // namespace fieldlabels
