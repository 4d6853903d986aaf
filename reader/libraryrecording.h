#pragma once

#include "reader/libraryfunctions.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <array>

// Where the binding records the calls it makes into the reader library: a file of JSON
// lines, a header and then one line a call, each written through to the file as the call
// returns, so that a crash or a kill keeps every call before it. readersim/README.md
// describes the format; the reader simulator plays such a file back.
struct RecordingChoice {
    QString file;       // empty: no recording
    bool cards = false; // keep the card data GetActiveID returns (else zeros, as many bits)

    // TORMELIN_RECORD names the file; TORMELIN_RECORD_CARDS=1 keeps the card data.
    static RecordingChoice configured();
};

class LibraryRecording {
public:
    // Where each argument of one call lies, in the order libraryfunctions.h names them.
    using Inputs = std::array<const void*, 2>;
    using Outputs = std::array<const void*, 3>;

    // Creates the file anew; error() says why it could not be.
    explicit LibraryRecording(const RecordingChoice& choice);
    // A recording without any call still gets its header.
    ~LibraryRecording();
    LibraryRecording(const LibraryRecording&) = delete;
    LibraryRecording& operator=(const LibraryRecording&) = delete;

    QString file() const { return file_.fileName(); }
    QString error() const { return error_; }
    bool keepsCards() const { return keepCards_; }

    // A call's line is begun before the call, with its inputs, and written when it returns,
    // with what it filled in `out` and its `result`. library: the file the call went to.
    void begin(const velconapi::LibraryFunction& function, const Inputs& in);
    void end(const velconapi::LibraryFunction& function, const Outputs& out, qint32 result,
             const QString& library);

private:
    // The outputs of the first call as JSON when it asked for the library's version.
    void writeHeader(const QString& library, const QByteArray& libraryVersion);
    void append(const char* data, size_t size);

    QFile file_;
    QString error_;
    bool keepCards_ = false;
    bool headerWritten_ = false;
    qint64 calls_ = 0;
    QElapsedTimer clock_;
    QString started_;
    // The call's line: the longest (a record and the numbers around it) takes some 250 bytes.
    std::array<char, 1024> line_{};
    size_t lineSize_ = 0;
};
