#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The program's small text files (configuration files, ComSpecPort.txt): read with bounds,
// saved safely.
namespace textfile {

// Far more than any file the program reads: a configuration file is under 2 KiB.
constexpr qint64 kMaxSize = 1024 * 1024;

struct Lines {
    // Without their line ends (LF, or CR LF), and line 1 without a UTF-8 byte-order mark.
    // A CR alone ends no line: it stays in the line's bytes.
    QList<QByteArray> lines;
    QString problem; // why the file cannot be read; empty when it was read
};

// At most `count` lines from the start of path; the rest of the file is never read. Only a
// regular file of at most kMaxSize bytes is read: a folder, a device or a pipe is refused
// before it is opened (a pipe would block the program), and so is a larger file. A file
// with fewer lines gives the lines it has.
Lines readLines(const QString& path, qsizetype count);

// Replaces path with bytes only once every byte is written and on the disk; a save that
// fails (a full disk, a folder that cannot be written) leaves the earlier file as it was.
// Gives the system's reason for a failure, the empty text after a save.
QString save(const QString& path, const QByteArray& bytes);

} // namespace textfile
