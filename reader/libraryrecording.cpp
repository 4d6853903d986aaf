#include "reader/libraryrecording.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <unistd.h>

#include <cerrno>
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

// Writes a call's line into a buffer that holds the longest line with room to spare: the
// program calls the library hundreds of times a run, and a recording must not slow it.
class LineWriter {
public:
    explicit LineWriter(char* buffer) : end_(buffer) {}
    char* end() const { return end_; }

    void text(std::string_view text) {
        std::memcpy(end_, text.data(), text.size());
        end_ += text.size();
    }
    void character(char c) { *end_++ = c; }
    void number(qint64 value) { end_ = std::to_chars(end_, end_ + 20, value).ptr; }
    void name(std::string_view name) {
        character('"');
        text(name);
        text("\": ");
    }

    // One value as JSON: a number, a record's eight numbers, or a buffer's bytes as
    // hexadecimal (byte 0 first); zeros: the buffer's bytes all written as 0.
    void value(const Parameter& parameter, const void* memory, bool zeros = false) {
        switch (parameter.kind) {
        case ValueKind::Int16:
            number(valueAt<qint16>(memory));
            return;
        case ValueKind::Int32:
            number(valueAt<qint32>(memory));
            return;
        case ValueKind::Record:
            character('[');
            for (int i = 0; i < 8; ++i) {
                if (i)
                    text(", ");
                number(valueAt<qint16>(memory, i));
            }
            character(']');
            return;
        case ValueKind::Bytes: {
            static constexpr char kHex[] = "0123456789abcdef";
            const auto* bytes = static_cast<const unsigned char*>(memory);
            character('"');
            for (int i = 0; i < parameter.size; ++i) {
                const unsigned char byte = zeros ? 0 : bytes[i];
                character(kHex[byte >> 4]);
                character(kHex[byte & 0xF]);
            }
            character('"');
            return;
        }
        }
    }

    template <size_t N>
    void object(int count, const std::array<Parameter, N>& parameters,
                const std::array<const void*, N>& memory, bool zeros = false) {
        character('{');
        for (int i = 0; i < count; ++i) {
            if (i)
                text(", ");
            name(parameters[i].name);
            value(parameters[i], memory[i], zeros);
        }
        character('}');
    }

private:
    char* end_;
};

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
    LineWriter line(line_.data());
    line.text("{\"n\": ");
    line.number(++calls_);
    line.text(", \"t_ms\": ");
    line.number(clock_.elapsed());
    line.text(", \"call\": \"");
    line.text(function.name);
    line.text("\", \"in\": ");
    line.object(function.inCount, function.in, in);
    lineSize_ = size_t(line.end() - line_.data());
}

void LibraryRecording::end(const LibraryFunction& function, const Outputs& out, qint32 result,
                           const QString& library) {
    LineWriter line(line_.data() + lineSize_);
    line.text(", \"out\": ");
    // Card data is personal: the same number of bits, all zeros.
    line.object(function.outCount, function.out, out,
                function.name == velconapi::kCardCall && !keepCards_);
    line.text(", \"ret\": ");
    line.number(result);
    line.text("}\n");
    if (!headerWritten_) {
        // The program asks for the library's version first; the header takes it from there.
        std::array<char, 80> version{};
        LineWriter versionWriter(version.data());
        if (function.name == "GetLibVersion" && result != 0) {
            versionWriter.character('[');
            for (int i = 0; i < 3; ++i) {
                if (i)
                    versionWriter.text(", ");
                versionWriter.value(function.out[i], out[i]);
            }
            versionWriter.character(']');
        }
        writeHeader(library, QByteArray(version.data(), versionWriter.end() - version.data()));
    }
    append(line_.data(), size_t(line.end() - line_.data()));
}

void LibraryRecording::writeHeader(const QString& library, const QByteArray& libraryVersion) {
    headerWritten_ = true;
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(TORMELIN_VERSION_MAJOR)
                                .arg(TORMELIN_VERSION_MINOR)
                                .arg(TORMELIN_VERSION_PATCH);
    const QByteArray header =
        "{\"recording\": 1, \"program\": " + jsonString(program) +
        ", \"version\": " + jsonString(version) + ", \"library\": " +
        (library.isEmpty() ? QByteArray("null") : jsonString(withoutHome(library))) +
        ", \"library_version\": " + (libraryVersion.isEmpty() ? "null" : libraryVersion) +
        ", \"started\": " + jsonString(started_) +
        ", \"cards\": " + (keepCards_ ? "\"kept\"" : "\"redacted\"") + "}\n";
    append(header.constData(), size_t(header.size()));
}

// Straight to the file, a write each line: a crash or a kill loses none of it.
void LibraryRecording::append(const char* data, size_t size) {
    const int fd = file_.handle();
    while (fd >= 0 && size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= size_t(written);
    }
}
