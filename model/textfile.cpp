#include "model/textfile.h"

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

} // namespace

Lines readLines(const QString& path, qsizetype count) {
    if (const QString why = refusal(QFileInfo(path)); !why.isEmpty())
        return {{}, why};
    QFile file(path);
    // Unbuffered: the file is read in one piece, which a buffer would only copy.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {{}, file.errorString()};
    // One read of the file as its size was when checked (one allocation, not one for every
    // line). A file that has grown past the budget since is refused as too large.
    const qint64 size = std::min<qint64>(file.size(), kMaxSize);
    const QByteArray text = file.read(size);
    if (file.error() != QFileDevice::NoError)
        return {{}, file.errorString()};
    const bool beyondBudget = size == kMaxSize && !file.atEnd();
    Lines result;
    qsizetype start = 0;
    while (result.lines.size() < count && start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            if (beyondBudget)
                return {{}, tooLarge()};
            end = text.size();
        }
        QByteArray line = text.mid(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        // Editors that save UTF-8 may put a byte-order mark first; it is no part of line 1.
        if (result.lines.isEmpty() && line.startsWith(kUtf8ByteOrderMark))
            line.remove(0, qstrlen(kUtf8ByteOrderMark));
        result.lines << line;
    }
    if (result.lines.size() < count && beyondBudget)
        return {{}, tooLarge()};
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
