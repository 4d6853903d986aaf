#pragma once

#include <QString>

class FormModel;
class ReaderLibrary;
class ErrorReport;
struct FormState;

// Loading the form: title and version texts, the reader library's version, the search range.
class Startup {
public:
    Startup(FormModel& model, ReaderLibrary& lib, FormState& state, ErrorReport& errors)
        : model_(model), lib_(lib), state_(state), errors_(errors) {}

    static QString applicationTitle() { return QStringLiteral("Velcon Configuration Utility"); }
    static QString softwareVersion();
    // The RS-232 search range, in the current directory.
    static QString searchRangeFileName() { return QStringLiteral("ComSpecPort.txt"); }

    void loadForm();

private:
    void readSearchRange();
    FormModel& model_;
    ReaderLibrary& lib_;
    FormState& state_;
    ErrorReport& errors_;
};
