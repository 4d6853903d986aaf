#pragma once

#include "reader/readerparameters.h"

#include <QString>

class FormCore;
class TextControl;
struct OutgoingRecords;

// Writing the form to the reader's permanent memory, and the factory reset.
class Writing {
public:
    explicit Writing(FormCore& form) : f(form) {}

    enum class Outcome {
        NotConnected, // neither connection box ticked
        Unchanged,    // the reader already holds the form: nothing written
        Refused,      // a field the reader cannot take, or a record not read: nothing sent
        Failed,       // a library call failed: the write ended there
        Written,
    };

    void connectHandlers();

    void Command2_Click() { WriteConfig(); }
    void Command4_Click();
    Outcome WriteConfig();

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

    FormCore& f;
};
