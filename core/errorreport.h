#pragma once

#include <QString>

class FormCore;

// The one failure report for reader-library calls.
class ErrorReport {
public:
    explicit ErrorReport(FormCore& form) : f(form) {}

    // The library's error code for a reader with a pre-2.1 firmware in a multi-reader set.
    static constexpr qint32 kMultipleReadersError = 1048578; // 0x100002

    // Writes the reason and the library's last error code into LastErr and, when the
    // library has a code, shows it in the error box.
    void ErReason(const QString& reason);

private:
    FormCore& f;
};
