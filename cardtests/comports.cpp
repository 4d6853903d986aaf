#include "cardtests/comports.h"

#include "session/startup.h"

#include <QDir>
#include <QFileInfo>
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

QString fromGroup(QSettings& settings, int number) {
    settings.beginGroup(QStringLiteral("ComPorts"));
    return settings.value(key(number)).toString().trimmed();
}

// The map file is only ever read: nothing is set, so nothing is written back.
QString fromMapFile(int number) {
    QSettings map(mapFile(), QSettings::IniFormat);
    return fromGroup(map, number);
}

// Where the map was kept before it had a file of its own.
QString fromSettings(int number) {
    QSettings settings(QStringLiteral("Velcon"), Startup::applicationTitle());
    return fromGroup(settings, number);
}

} // namespace

QString mapFile() {
    const QSettings settings(QStringLiteral("Velcon"), Startup::applicationTitle());
    return QFileInfo(settings.fileName()).dir().filePath(QStringLiteral("ComPorts.conf"));
}

QString device(int number) {
    if (number < 1)
        return QString();
    if (QString mapped = fromEnvironment(number); !mapped.isEmpty())
        return mapped;
    if (QString mapped = fromMapFile(number); !mapped.isEmpty())
        return mapped;
    if (QString mapped = fromSettings(number); !mapped.isEmpty())
        return mapped;
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

} // namespace comports
