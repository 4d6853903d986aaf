#pragma once

#include <QList>
#include <QString>

#include <optional>

class FormModel;
class ReaderLibrary;
class Messages;

// A failed call of the reader library: the function and the code GetLastLibErr gave.
struct LibraryFailure {
    QString function;           // the library function: "SetLUID", "WriteCfg" ...
    std::optional<qint32> code; // nothing when GetLastLibErr cannot be called

    // What the code means, in words.
    QString meaning() const;
    // "WriteCfg failed with code 1048586: the reader could not store the configuration"
    QString text() const;
};

// The one failure report for reader-library calls.
class ErrorReport {
public:
    ErrorReport(FormModel& model, ReaderLibrary& lib, Messages& messages)
        : model_(model), lib_(lib), messages_(messages) {}

    // The library's error code for a reader with a pre-2.1 firmware in a multi-reader set.
    static constexpr qint32 kMultipleReadersError = 1048578; // 0x100002

    // Writes the reason and the library's last error code into LastErr and, when the
    // library has a code, shows it in the error box. The failure reported.
    LibraryFailure report(const QString& reason);

    // The failures reported since the last call, which forgets them: a run without a window
    // gives each reader the reason it failed, a code of 0 (which shows no box) included.
    QList<LibraryFailure> takeFailures() { return std::exchange(failures_, {}); }
    // Where the failures reported from now on begin, and those reported since.
    qsizetype failureMark() const { return failures_.size(); }
    QList<LibraryFailure> failuresSince(qsizetype mark) const { return failures_.mid(mark); }

    // The library function a reason text names ("SetLED Ctrls" is SetLEDCtrl).
    static QString functionOf(const QString& reason);

private:
    FormModel& model_;
    ReaderLibrary& lib_;
    Messages& messages_;
    QList<LibraryFailure> failures_;
};
