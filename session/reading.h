#pragma once

#include <QString>

#include "model/formmodel.h"
#include "session/errorreport.h"

#include <optional>
#include <vector>

class FormModel;
class ReaderLibrary;
class Messages;
class ErrorReport;
struct FormState;
class Record;
class CheckControl;
class ListControl;

// What a Read, or a copy of the active reader's records into the form, did.
struct ReadOutcome {
    enum class Status {
        Complete,       // the form shows the reader's records whole
        NotConnected,   // neither connection box ticked: nothing was read
        RecordNotRead,  // a record could not be fetched: its fields show zeros
        StoppedAtField, // the reader holds a value the form cannot show: the copy ended there
    };
    explicit ReadOutcome(Status status = Status::Complete) : status(status) {}

    Status status;
    // RecordNotRead: the first record that could not be fetched ("IDDispParms") and the
    // failure of its get call.
    QString record;
    std::optional<LibraryFailure> failure;
    // StoppedAtField: the field and the value it could not show.
    QString field;
    int value = 0;
};

// Reading the active reader's configuration into the form.
class Reading {
public:
    Reading(FormModel& model, ReaderLibrary& lib, Messages& messages, FormState& state,
            ErrorReport& errors)
        : model_(model), lib_(lib), messages_(messages), state_(state), errors_(errors) {}

    void connectHandlers();

    // The Read: lists the attached readers, keeps the active one, copies its records.
    ReadOutcome read();
    // Copies the active reader's records into the form; stops at the first value the
    // form cannot take.
    ReadOutcome copyReaderIntoForm();
    // Rebuilds DevCnt, LuidList and LuidTable. Returns the reader count.
    // keepListWhenNone: the Read leaves the list alone when no reader is counted.
    int enumerateReaders(bool keepListWhenNone);
    // The index of the reader with this address, `preferred` when it has it; -1 for none.
    int indexOfReader(qint16 address, int preferred, int count) const;

private:
    using RecordId = readerparameters::RecordId;

    bool copyRecords();
    Record fetch(RecordId record);
    bool copyRecord(RecordId id, const Record& record);
    bool copyField(const FormModel::ParameterField& field, const Record& record);
    std::vector<const FormModel::ParameterField*> codeFields(RecordId id, bool cardRemoved);
    bool setBox(CheckControl* box, qint16 value);
    bool selectPosition(ListControl* list, int position);
    void fillLists(bool rs232);
    void showDeviceKind(bool rs232);
    bool selectKeystrokeGroup(RecordId id);
    bool selectCardRemovedLists(bool rs232);
    void enableDependentFields();
    void reportStop(const QString& field, int value);

    FormModel& model_;
    ReaderLibrary& lib_;
    Messages& messages_;
    FormState& state_;
    ErrorReport& errors_;
    // What the copy under way has found so far.
    ReadOutcome copied_;
};
