#include "session/startup.h"

#include "form/formcore.h"
#include "model/formmodel.h"
#include "model/numbertext.h"
#include "model/textfile.h"
#include "reader/readerlibrary.h"

#include <QCoreApplication>

QString Startup::softwareVersion() {
    return QStringLiteral("%1.%2.%3")
        .arg(TORMELIN_VERSION_MAJOR)
        .arg(TORMELIN_VERSION_MINOR)
        .arg(TORMELIN_VERSION_PATCH);
}

void Startup::Load() {
    QCoreApplication::setApplicationName(applicationTitle());
    f.ui.sbStatusBar->hide();
    f.ui.lblVersion->setText(softwareVersion());
    qint16 major = 0, minor = 0, revision = 0;
    if (f.lib.GetLibVersion(major, minor, revision))
        f.ui.Text3->setText(QString::number(major) + QString::number(minor) +
                            QString::number(revision));
    else
        f.errors.ErReason(QStringLiteral("GetLibVersion"));
    f.ui.Command1->setEnabled(false);
    f.state.FirstLoad = 1;
    readSearchRange();
}

// Two lines, first and last COM port. A missing or unreadable file leaves the fields
// with their initial texts, so that a search still has a sensible range.
void Startup::readSearchRange() {
    const textfile::Lines file = textfile::readLines(searchRangeFileName(), 2);
    TextControl* const fields[] = {f.ui.ComMin, f.ui.ComMax};
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        const QString line = QString::fromLatin1(file.lines.at(i)).trimmed();
        fields[i]->setText(numbertext::text(numbertext::value16(line)));
    }
}
