#include "reader/libraryrecording.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>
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

void appendNumber(std::string& out, qint64 value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

void appendName(std::string& out, std::string_view name) {
    out.append(1, '"').append(name).append("\": ");
}

// One value as JSON: a number, a record's eight numbers, or a buffer's bytes as hexadecimal
// (byte 0 first); zeros: the buffer's bytes all written as 0.
void appendValue(std::string& out, const Parameter& parameter, const void* memory,
                 bool zeros = false) {
    switch (parameter.kind) {
    case ValueKind::Int16:
        appendNumber(out, valueAt<qint16>(memory));
        return;
    case ValueKind::Int32:
        appendNumber(out, valueAt<qint32>(memory));
        return;
    case ValueKind::Record:
        out.push_back('[');
        for (int i = 0; i < 8; ++i) {
            if (i)
                out.append(", ");
            appendNumber(out, valueAt<qint16>(memory, i));
        }
        out.push_back(']');
        return;
    case ValueKind::Bytes: {
        static constexpr char kHex[] = "0123456789abcdef";
        const auto* bytes = static_cast<const unsigned char*>(memory);
        out.push_back('"');
        for (int i = 0; i < parameter.size; ++i) {
            const unsigned char byte = zeros ? 0 : bytes[i];
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
        out.push_back('"');
        return;
    }
    }
}

template <size_t N>
void appendObject(std::string& out, int count, const std::array<Parameter, N>& parameters,
                  const std::array<const void*, N>& memory, bool zeros = false) {
    out.push_back('{');
    for (int i = 0; i < count; ++i) {
        if (i)
            out.append(", ");
        appendName(out, parameters[i].name);
        appendValue(out, parameters[i], memory[i], zeros);
    }
    out.push_back('}');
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

void LibraryRecording::begin(const LibraryFunction& function, const Inputs& in) {
    line_.clear();
    line_.append("{\"n\": ");
    appendNumber(line_, ++calls_);
    line_.append(", \"t_ms\": ");
    appendNumber(line_, clock_.elapsed());
    line_.append(", \"call\": \"").append(function.name).append("\", \"in\": ");
    appendObject(line_, function.inCount, function.in, in);
}

void LibraryRecording::end(const LibraryFunction& function, const Outputs& out, qint32 result,
                           const QString& library) {
    line_.append(", \"out\": ");
    // Card data is personal: the same number of bits, all zeros.
    appendObject(line_, function.outCount, function.out, out,
                 function.name == velconapi::kCardCall && !keepCards_);
    line_.append(", \"ret\": ");
    appendNumber(line_, result);
    line_.append("}\n");
    if (!headerWritten_) {
        // The program asks for the library's version first; the header takes it from there.
        std::string version;
        if (function.name == "GetLibVersion" && result != 0) {
            version.push_back('[');
            for (int i = 0; i < 3; ++i) {
                if (i)
                    version.append(", ");
                appendValue(version, function.out[i], out[i]);
            }
            version.push_back(']');
        }
        writeHeader(library, QByteArray::fromStdString(version));
    }
    if (file_.isOpen())
        file_.write(line_.data(), qint64(line_.size()));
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
