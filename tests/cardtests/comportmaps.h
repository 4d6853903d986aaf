// What the COM map tests share: the program's settings, a map file as a technician writes it
// by hand, and no map left behind for the next test.
#pragma once

#include "cardtests/comports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

inline QSettings programSettings() {
    return QSettings(QStringLiteral("Velcon"), QStringLiteral("Velcon Configuration Utility"));
}

// The map file as a technician writes it by hand.
inline const QByteArray kHandWrittenHead = "; COM ports of the packing line, site A\n"
                                           "# ask Jo before changing these\n"
                                           "[ComPorts]\n"
                                           "; COM3 was the blue adapter until May\n"
                                           "# COM3=/dev/ttyUSB7\n";

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Leaves no map behind for the next test.
inline void removeMaps() {
    QFile::remove(comports::mapFile());
    programSettings().remove(QStringLiteral("ComPorts"));
    qunsetenv(comports::environmentVariable());
}
