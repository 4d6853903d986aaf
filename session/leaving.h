#pragma once

#include <QString>

class FormCore;

// Ends the process at once with status, as the unattended run ends: what was written through
// the C library's streams is flushed (files written with Qt are closed where they are
// written), then nothing else runs: no event, paint, exit handler or destructor.
[[noreturn]] void endProcessAtOnce(int status);

// "OK", "Cancel" and File > "E&xit": offer to write unwritten changes, release the USB
// connection, unload the window.
class Leaving {
public:
    explicit Leaving(FormCore& form) : f(form) {}

    void connectHandlers();

    void OKButton_Click() { leaveOfferingToWrite(QStringLiteral("Velcon USB Write Parameters")); }
    void mnuFileExit_Click() { leaveOfferingToWrite(QStringLiteral("Velcon Write Parameters")); }
    void CancelButton_Click();

private:
    void leaveOfferingToWrite(const QString& questionTitle);
    void leave();

    FormCore& f;
};
