// What the leaving tests share: the commands that leave, and the question asked first when
// the changes were not written.
#pragma once

#include <QMetaType>
#include <QString>

enum class Command { Ok, Exit, Cancel };
Q_DECLARE_METATYPE(Command)

inline const QString kQuestion = QStringLiteral(
    "The changes were not written to the device.  Do you want to write the changes and "
    "continue ?");
