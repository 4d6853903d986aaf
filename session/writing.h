#pragma once

#include "reader/readerparameters.h"

#include <QString>

class FormModel;
class ReaderLibrary;
class Messages;
class ErrorReport;
class ChangeDetection;
class Connection;
class Reading;
struct FormState;
struct OutgoingRecords;

// Writing the form to the reader's permanent memory, and the factory reset.
class Writing {
public:
    Writing(FormModel& ui, ReaderLibrary& lib, Messages& messages, FormState& state,
            ErrorReport& errors, ChangeDetection& changes, Connection& connection, Reading& reading)
        : ui_(ui), lib_(lib), messages_(messages), state_(state), errors_(errors),
          changes_(changes), connection_(connection), reading_(reading) {}

    enum class Outcome {
        NotConnected, // neither connection box ticked
        Unchanged,    // the reader already holds the form: nothing written
        Refused,      // a field the reader cannot take, or a record not read: nothing sent
        Failed,       // a library call failed: the write ended there
        Written,
    };

    void connectHandlers();

    void resetToFactorySettings();
    Outcome write();

private:
    bool formShowsTheReader();
    bool fieldsAreSendable(const OutgoingRecords& records);
    qint16 activeAddress(qint16 index);
    bool assignNewAddress(int readerCount, qint16& activeAddress);
    using RecordId = readerparameters::RecordId;

    bool send(RecordId id, OutgoingRecords& records);
    bool sendRecords(OutgoingRecords& records);
    bool sendAndStore(OutgoingRecords& records, qint16& address);
    bool store();
    void discardUnstoredRecords();
    void restoreAddress(qint16 previousAddress, const QString& addressEntry);
    void rereadActiveReader(qint16 activeAddress, int writtenIndex);

    FormModel& ui_;
    ReaderLibrary& lib_;
    Messages& messages_;
    FormState& state_;
    ErrorReport& errors_;
    ChangeDetection& changes_;
    Connection& connection_;
    Reading& reading_;
};
