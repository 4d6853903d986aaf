#include "core/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace textfile {

namespace {

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

QString tooLarge() {
    return QStringLiteral("Larger than 1 MiB, far more than the program reads");
}

// Why a file that exists is not one the program reads; empty when it is. Decided from the
// file's type and size alone, before anything opens it.
QString refusal(const QFileInfo& info) {
    if (!info.exists())
        return {}; // opening it says why
    if (info.isDir())
        return QStringLiteral("A folder, not a file");
    if (!info.isFile())
        return QStringLiteral("Not a regular file (a device, a pipe or a socket)");
    if (info.size() > kMaxSize)
        return tooLarge();
    return {};
}

// Writes every byte, however many writes that takes; false when one fails.
bool writeAll(QIODevice& device, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// One line of at most budget bytes, its end of line kept. Read in small steps: asked for the
// whole budget at once, the device would set aside that much memory for every line.
QByteArray readLine(QFile& file, qint64 budget) {
    constexpr qint64 kStep = 4096;
    QByteArray line;
    while (line.size() < budget && !line.endsWith('\n') && !file.atEnd()) {
        // readLine(n) gives at most n - 1 bytes.
        const QByteArray part = file.readLine(std::min(kStep, budget - line.size()) + 1);
        if (part.isEmpty() || file.error() != QFileDevice::NoError)
            break;
        line += part;
    }
    return line;
}

} // namespace

Lines readLines(const QString& path, qsizetype count) {
    if (const QString why = refusal(QFileInfo(path)); !why.isEmpty())
        return {{}, why};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    Lines result;
    // The size was checked, but a file can grow while it is read.
    qint64 budget = kMaxSize;
    while (result.lines.size() < count && !file.atEnd()) {
        if (budget <= 0)
            return {{}, tooLarge()};
        QByteArray line = readLine(file, budget);
        if (file.error() != QFileDevice::NoError)
            return {{}, file.errorString()};
        budget -= line.size();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        // Editors that save UTF-8 may put a byte-order mark first; it is no part of line 1.
        if (result.lines.isEmpty() && line.startsWith(kUtf8ByteOrderMark))
            line.remove(0, qstrlen(kUtf8ByteOrderMark));
        result.lines << line;
    }
    return result;
}

QString save(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered: each write reaches the file at once and a failing one says why, where a
    // buffer emptied by commit() could lose the failure (commit() then reports success).
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(file, bytes) &&
        file.commit())
        return {};
    const QString why = file.errorString();
    return why.isEmpty() ? QStringLiteral("Unknown error") : why;
}

} // namespace textfile
