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

void Startup::Load() {
    QCoreApplication::setApplicationName(applicationTitle());
    ui_.sbStatusBar->hide();
    ui_.lblVersion->setText(softwareVersion());
    qint16 major = 0, minor = 0, revision = 0;
    if (lib_.GetLibVersion(major, minor, revision))
        ui_.Text3->setText(QString::number(major) + QString::number(minor) +
                           QString::number(revision));
    else
        errors_.report(QStringLiteral("GetLibVersion"));
    ui_.Command1->setEnabled(false);
    state_.beforeFirstRead = true;
    readSearchRange();
}

// Two lines, first and last COM port. A missing or unreadable file leaves the fields
// with their initial texts, so that a search still has a sensible range.
void Startup::readSearchRange() {
    const textfile::Lines file = textfile::readLines(searchRangeFileName(), 2);
    TextControl* const fields[] = {ui_.ComMin, ui_.ComMax};
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        const QString line = QString::fromLatin1(file.lines.at(i)).trimmed();
        fields[i]->setText(numbertext::text(numbertext::value16(line)));
    }
}
