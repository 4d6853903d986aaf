// A 47-line configuration file for the end-to-end runs, written the way the program
// writes them: text fields quoted, check boxes bare, CR LF after every line.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

// Line number (1-47) to the line's text without its line end; every other line is
// the configuration below (a 26-bit card, ENTER appended, hold time 1234 ms).
inline QByteArray hwgFile(const QMap<int, QByteArray>& replaced = {}) {
    static const char* const lines[47] = {
        "\"0\"",     "\"40\"",    "\"0\"",    "\"0\"",    "\"1\"", "\"1\"", "\"16\"", "\"26\"",
        "0",         "0",         "0",        "1",        "0",     "0",     "0",      "0",
        "\"50\"",    "\"2000\"",  "\"1234\"", "\"2000\"", "\"4\"", "\"4\"", "\"0\"",  "\"0\"",
        "\"0\"",     "\"0\"",     "0",        "0",        "0",     "0",     "0",      "0",
        "\"Text8\"", "\"Text8\"", "0",        "0",        "0",     "0",     "0",      "0",
        "0",         "\"0\"",     "\"0\"",    "\"0\"",    "\"0\"", "0",     "0"};
    QByteArray content;
    for (int line = 1; line <= 47; ++line)
        content += replaced.value(line, lines[line - 1]) + "\r\n";
    return content;
}

inline bool writeHwgFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
