#include "reader/programfolders.h"

#include <QCoreApplication>
#include <QDir>

QStringList programLibraryFolders() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return {QDir::cleanPath(programFolder.filePath(QStringLiteral(TORMELIN_PRIVATE_DIR_FROM_BIN))),
            programFolder.path()};
}
