#pragma once

#include <QString>

class FormCore;
class TextControl;
class ReaderLibrary;
class Record;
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

    // Characters 6, 7 and 9 of the firmware version text, read as a number (3.1).
    double firmwareVersionNumber() const;

private:
    bool formShowsTheReader();
    bool fieldsAreSendable(const OutgoingRecords& records);
    qint16 activeAddress(qint16 index);
    bool assignNewAddress(int readerCount, qint16& activeAddress);
    bool send(qint16 (ReaderLibrary::*set)(Record&), Record& record, const QString& reason);
    bool sendRecords(OutgoingRecords& records);
    bool sendAndStore(OutgoingRecords& records, qint16& address);
    bool store();
    void discardUnstoredRecords();
    void restoreAddress(qint16 previousAddress, const QString& addressEntry);
    void rereadActiveReader(qint16 activeAddress, int writtenIndex);

    FormCore& f;
};
