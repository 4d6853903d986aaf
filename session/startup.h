#pragma once

#include <QString>

class FormCore;

// Loading the form: title and version texts, the reader library's version, the search range.
class Startup {
public:
    explicit Startup(FormCore& form) : f(form) {}

    static QString applicationTitle() { return QStringLiteral("Velcon Configuration Utility"); }
    static QString softwareVersion();
    // The RS-232 search range, in the current directory.
    static QString searchRangeFileName() { return QStringLiteral("ComSpecPort.txt"); }

    void Load();

private:
    void readSearchRange();
    FormCore& f;
};
