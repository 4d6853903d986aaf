#include "model/fieldcaptions.h"

#include "reader/readerparameters.h"

#include <QHash>

namespace fieldcaptions {

QString caption(const QString& field) {
    // Looked up for every field a report prints: the captions by control, gathered once.
    static const QHash<QString, QString> captions = [] {
        QHash<QString, QString> byControl;
        for (const readerparameters::Parameter& parameter : readerparameters::parameters()) {
            const QString control = readerparameters::literalText(parameter.control);
            if (parameter.captionOnWindow && parameter.caption && !byControl.contains(control))
                byControl.insert(control, readerparameters::literalText(parameter.caption));
        }
        return byControl;
    }();
    return captions.value(field);
}

QString named(const QString& field, const QString& givenCaption) {
    const QString shown = givenCaption.isEmpty() ? caption(field) : givenCaption;
    return shown.isEmpty() ? field : QStringLiteral("%1 (%2)").arg(shown, field);
}

} // namespace fieldcaptions
