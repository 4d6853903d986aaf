#include "reader/libraryrecording.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>

using velconapi::LibraryFunction;
using velconapi::Parameter;
using velconapi::ValueKind;

namespace {

QByteArray jsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

template <typename T> T valueAt(const void* memory, int position = 0) {
    T value;
    std::memcpy(&value, static_cast<const char*>(memory) + position * sizeof(T), sizeof(T));
    return value;
}

// One value as JSON: a number, a record's eight numbers, or a buffer's bytes as hexadecimal
// (byte 0 first).
QByteArray jsonValue(const Parameter& parameter, const void* memory) {
    switch (parameter.kind) {
    case ValueKind::Int16:
        return QByteArray::number(valueAt<qint16>(memory));
    case ValueKind::Int32:
        return QByteArray::number(valueAt<qint32>(memory));
    case ValueKind::Record: {
        QByteArray numbers = "[";
        for (int i = 0; i < 8; ++i)
            numbers += (i ? ", " : "") + QByteArray::number(valueAt<qint16>(memory, i));
        return numbers + ']';
    }
    case ValueKind::Bytes:
        return '"' +
               QByteArray::fromRawData(static_cast<const char*>(memory), parameter.size).toHex() +
               '"';
    }
    return "null";
}

// A path under the user's home folder is written from "~": the folder names the person.
QString withoutHome(const QString& path) {
    const QString home = QDir::homePath();
    if (home.size() > 1 && path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

} // namespace

RecordingChoice RecordingChoice::configured() {
    return {qEnvironmentVariable("TORMELIN_RECORD"),
            qEnvironmentVariable("TORMELIN_RECORD_CARDS") == u"1"};
}

LibraryRecording::LibraryRecording(const RecordingChoice& choice)
    : file_(choice.file), keepCards_(choice.cards) {
    clock_.start();
    started_ = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    // Unbuffered: each line reaches the file as it is written.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        error_ = file_.errorString();
}

LibraryRecording::~LibraryRecording() {
    if (!headerWritten_)
        writeHeader(QString(), QByteArray());
}

QByteArray LibraryRecording::inputs(const LibraryFunction& function, const Inputs& in) const {
    QByteArray object = "{";
    for (int i = 0; i < function.inCount; ++i)
        object += (i ? ", \"" : "\"") +
                  QByteArray(function.in[i].name.data(), qsizetype(function.in[i].name.size())) +
                  "\": " + jsonValue(function.in[i], in[i]);
    return object + '}';
}

QByteArray LibraryRecording::outputs(const LibraryFunction& function, const Outputs& out) const {
    QByteArray object = "{";
    for (int i = 0; i < function.outCount; ++i) {
        const Parameter& parameter = function.out[i];
        QByteArray value = jsonValue(parameter, out[i]);
        // Card data is personal: the same number of bits, all zeros.
        if (function.name == velconapi::kCardCall && !keepCards_)
            value = '"' + QByteArray(parameter.size * 2, '0') + '"';
        object += (i ? ", \"" : "\"") +
                  QByteArray(parameter.name.data(), qsizetype(parameter.name.size())) +
                  "\": " + value;
    }
    return object + '}';
}

void LibraryRecording::write(const LibraryFunction& function, const QByteArray& inputs,
                             const Outputs& out, qint32 result, const QString& library) {
    const QByteArray filled = outputs(function, out);
    if (!headerWritten_) {
        // The program asks for the library's version first; the header takes it from there.
        const bool versionCall = function.name == "GetLibVersion" && result != 0;
        writeHeader(library, versionCall ? '[' + jsonValue(function.out[0], out[0]) + ", " +
                                               jsonValue(function.out[1], out[1]) + ", " +
                                               jsonValue(function.out[2], out[2]) + ']'
                                         : QByteArray());
    }
    append("{\"n\": " + QByteArray::number(++calls_) +
           ", \"t_ms\": " + QByteArray::number(clock_.elapsed()) + ", \"call\": \"" +
           QByteArray(function.name.data(), qsizetype(function.name.size())) + "\", \"in\": " +
           inputs + ", \"out\": " + filled + ", \"ret\": " + QByteArray::number(result) + "}\n");
}

void LibraryRecording::writeHeader(const QString& library, const QByteArray& libraryVersion) {
    headerWritten_ = true;
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(TORMELIN_VERSION_MAJOR)
                                .arg(TORMELIN_VERSION_MINOR)
                                .arg(TORMELIN_VERSION_PATCH);
    append("{\"recording\": 1, \"program\": " + jsonString(program) +
           ", \"version\": " + jsonString(version) + ", \"library\": " +
           (library.isEmpty() ? QByteArray("null") : jsonString(withoutHome(library))) +
           ", \"library_version\": " + (libraryVersion.isEmpty() ? "null" : libraryVersion) +
           ", \"started\": " + jsonString(started_) +
           ", \"cards\": " + (keepCards_ ? "\"kept\"" : "\"redacted\"") + "}\n");
}

void LibraryRecording::append(const QByteArray& line) {
    if (file_.isOpen())
        file_.write(line);
}
