#pragma once

#include <QString>

#include <array>
#include <initializer_list>

class FormCore;
class Record;
class CheckControl;
class ListControl;
class TextControl;
class ReaderLibrary;

// Reading the active reader's configuration into the form.
class Reading {
public:
    explicit Reading(FormCore& form) : f(form) {}

    void connectHandlers();

    // The Read: lists the attached readers, keeps the active one, copies its records.
    void Command3_Click();
    // Copies the active reader's records into the form; stops at the first value the
    // form cannot take.
    void readcfg2();
    // Rebuilds DevCnt, LuidList and LuidTable. Returns the reader count.
    // keepListWhenNone: the Read leaves the list alone when no reader is counted.
    int enumerateReaders(bool keepListWhenNone);
    // The index of the reader with this address, `preferred` when it has it; -1 for none.
    int indexOfReader(qint16 address, int preferred, int count) const;

private:
    bool copyRecords();
    Record fetch(qint16 (ReaderLibrary::*get)(Record&), const QString& reason);
    void setNumbers(const Record& record, std::initializer_list<TextControl*> fields);
    bool setBox(CheckControl* box, const Record& record, int offset);
    bool selectPosition(ListControl* list, int position);
    void fillLists(bool rs232);
    void showDeviceKind(bool rs232);
    struct KeystrokeList {
        ListControl* list;
        const TextControl* code;
    };
    using KeystrokeGroup = std::array<KeystrokeList, 3>;
    bool selectKeystrokeGroup(const TextControl* count, const KeystrokeGroup& group);
    bool selectCardRemovedLists(bool rs232);
    void enableDependentFields();
    void reportStop(const QString& field, int value);

    FormCore& f;
};
