#include "session/startup.h"

#include "model/formmodel.h"
#include "model/formstate.h"
#include "model/numbertext.h"
#include "model/textfile.h"
#include "reader/readerlibrary.h"
#include "session/errorreport.h"

#include <QCoreApplication>

QString Startup::softwareVersion() {
    return QStringLiteral("%1.%2.%3")
        .arg(TORMELIN_VERSION_MAJOR)
        .arg(TORMELIN_VERSION_MINOR)
        .arg(TORMELIN_VERSION_PATCH);
}

void Startup::loadForm() {
    QCoreApplication::setApplicationName(applicationTitle());
    model_.sbStatusBar->hide();
    model_.lblVersion->setText(softwareVersion());
    qint16 major = 0, minor = 0, revision = 0;
    if (lib_.GetLibVersion(major, minor, revision))
        model_.Text3->setText(QString::number(major) + QString::number(minor) +
                              QString::number(revision));
    else
        errors_.report(QStringLiteral("GetLibVersion"));
    model_.Command1->setEnabled(false);
    state_.beforeFirstRead = true;
    readSearchRange();
}

// Two lines, first and last COM port. A missing or unreadable file leaves the fields
// with their initial texts, so that a search still has a sensible range.
void Startup::readSearchRange() {
    const textfile::Lines file = textfile::readLines(searchRangeFileName(), 2);
    TextControl* const fields[] = {model_.ComMin, model_.ComMax};
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        const QString line = QString::fromLatin1(file.lines.at(i)).trimmed();
        fields[i]->setText(numbertext::text(numbertext::value16(line)));
    }
}
