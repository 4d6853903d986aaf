#include "testing/comports.h"

#include "core/startup.h"

#include <QSettings>

namespace comports {
namespace {

QString key(int number) {
    return QStringLiteral("COM%1").arg(number);
}

// "COM3=/dev/pts/4;COM7=/dev/ttyUSB0": the device given for number, or empty.
QString fromEnvironment(int number) {
    const QString list = qEnvironmentVariable(environmentVariable());
    for (const QString& entry : list.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            continue;
        if (entry.left(equals).trimmed().compare(key(number), Qt::CaseInsensitive) == 0)
            return entry.mid(equals + 1).trimmed();
    }
    return QString();
}

QString fromSettings(int number) {
    QSettings settings(QStringLiteral("Velcon"), Startup::applicationTitle());
    settings.beginGroup(QStringLiteral("ComPorts"));
    return settings.value(key(number)).toString().trimmed();
}

} // namespace

QString device(int number) {
    if (number < 1)
        return QString();
    if (QString mapped = fromEnvironment(number); !mapped.isEmpty())
        return mapped;
    if (QString mapped = fromSettings(number); !mapped.isEmpty())
        return mapped;
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

} // namespace comports
