#pragma once

#include <QString>

class FormModel;
class ReaderLibrary;
class Messages;
class FormHost;
class RunLock;
class Writing;

// Ends the process at once with status, as the unattended run ends: what was written through
// the C library's streams is flushed (files written with Qt are closed where they are
// written), then nothing else runs: no event, paint, exit handler or destructor.
[[noreturn]] void endProcessAtOnce(int status);

// "OK", "Cancel" and File > "E&xit": offer to write unwritten changes, release the USB
// connection, unload the window.
class Leaving {
public:
    Leaving(FormModel& model, ReaderLibrary& lib, Messages& messages, FormHost& host,
            RunLock& runLock, Writing& writing)
        : model_(model), lib_(lib), messages_(messages), host_(host), runLock_(runLock),
          writing_(writing) {}

    void connectHandlers();

    void ok() { leaveOfferingToWrite(QStringLiteral("Velcon USB Write Parameters")); }
    void exitFromMenu() { leaveOfferingToWrite(QStringLiteral("Velcon Write Parameters")); }
    void cancel();

private:
    void leaveOfferingToWrite(const QString& questionTitle);
    void leave();

    FormModel& model_;
    ReaderLibrary& lib_;
    Messages& messages_;
    FormHost& host_;
    RunLock& runLock_;
    Writing& writing_;
};
