#pragma once

#include "reader/readerparameters.h"
#include "session/errorreport.h"
#include "session/outgoingrecords.h"
#include "session/reading.h"

#include <QString>

#include <optional>

class FormModel;
class ReaderLibrary;
class Messages;
class ChangeDetection;
class Connection;
struct FormState;

// Why a write sent nothing to the reader.
struct WriteRefusal {
    // A record the last Read could not fetch: the form shows zeros for it. Or:
    QString unreadRecord;
    // the first field the reader would store as another number than its text holds.
    UnsendableField field;
    // The message that says so.
    QString text() const;
};

// What a write did.
struct WriteOutcome {
    enum class Status {
        NotConnected, // neither connection box ticked
        Unchanged,    // the reader already holds the form: nothing written
        Refused,      // a field the reader cannot take, or a record not read: nothing sent
        Failed,       // a library call failed: the write ended there
        Written,
    };
    explicit WriteOutcome(Status status) : status(status) {}
    WriteOutcome(Status status, WriteRefusal refusal)
        : status(status), refusal(std::move(refusal)) {}
    WriteOutcome(Status status, std::optional<LibraryFailure> failure)
        : status(status), failure(std::move(failure)) {}

    Status status;
    std::optional<WriteRefusal> refusal;   // Refused: why
    std::optional<LibraryFailure> failure; // Failed: the library call that ended the write

    // Written now, or equal already.
    bool readerHoldsForm() const {
        return status == Status::Written || status == Status::Unchanged;
    }
};

// What the factory reset did.
struct ResetOutcome {
    enum class Status {
        Declined, // the person answered No: nothing happened
        Reset,    // the reader went back to its factory settings
        Failed,   // the reader kept its own settings
    };
    explicit ResetOutcome(Status status) : status(status) {}

    Status status;
    std::optional<LibraryFailure> failure; // Failed: the reset call's failure
    ReadOutcome read;                      // the Read after it, Declined aside
};

// Writing the form to the reader's permanent memory, and the factory reset.
class Writing {
public:
    Writing(FormModel& model, ReaderLibrary& lib, Messages& messages, FormState& state,
            ErrorReport& errors, ChangeDetection& changes, Connection& connection, Reading& reading)
        : model_(model), lib_(lib), messages_(messages), state_(state), errors_(errors),
          changes_(changes), connection_(connection), reading_(reading) {}

    void connectHandlers();

    ResetOutcome resetToFactorySettings();
    WriteOutcome write();
    // The window's New Address: the address typed into the address field goes to the
    // active reader with a write.
    WriteOutcome assignAddress(int address);

    static QString notConnectedMessage() { return QStringLiteral("Not connected!"); }

private:
    std::optional<WriteRefusal> refusal(const OutgoingRecords& records) const;
    qint16 activeAddress(qint16 index);
    bool assignNewAddress(int readerCount, qint16& activeAddress);
    // Reports a failed library call, kept as the last one of the write under way.
    void fail(const QString& reason);
    using RecordId = readerparameters::RecordId;

    bool send(RecordId id, OutgoingRecords& records);
    bool sendRecords(OutgoingRecords& records);
    bool sendAndStore(OutgoingRecords& records, qint16& address);
    bool store();
    void discardUnstoredRecords();
    void restoreAddress(qint16 previousAddress, const QString& addressEntry);
    void rereadActiveReader(qint16 activeAddress, int writtenIndex);

    FormModel& model_;
    ReaderLibrary& lib_;
    Messages& messages_;
    FormState& state_;
    ErrorReport& errors_;
    ChangeDetection& changes_;
    Connection& connection_;
    Reading& reading_;
    // The last library call that failed in the write under way.
    std::optional<LibraryFailure> lastFailure_;
};
