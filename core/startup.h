#pragma once

#include <QString>

class Form;

// Loading and unloading the main window.
class Startup {
public:
    explicit Startup(Form& form) : f(form) {}

    static QString applicationTitle() { return QStringLiteral("Velcon Configuration Utility"); }
    static QString softwareVersion();
    // The RS-232 search range, in the current directory.
    static QString searchRangeFileName() { return QStringLiteral("ComSpecPort.txt"); }

    void Load();
    void Unload();

private:
    void readSearchRange();
    Form& f;
};
