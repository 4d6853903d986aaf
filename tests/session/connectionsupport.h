// What the connection tests share: the search range file as saved, and answers to the
// error boxes a failing connection shows.
#pragma once

#include "scriptedmessages.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// ComSpecPort.txt in the working folder dir, "(none)" when there is none.
inline QByteArray searchRangeFile(const QString& dir) {
    QFile file(dir + "/ComSpecPort.txt");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

inline void answerErrorBoxes(ScriptedMessages& messages, int count) {
    for (int i = 0; i < count; ++i)
        messages.answerNext(Messages::Ok);
}
