#pragma once

#include "model/formstate.h"
#include "session/changedetection.h"
#include "session/connection.h"
#include "session/errorreport.h"
#include "session/leaving.h"
#include "session/reading.h"
#include "session/runlock.h"
#include "session/startup.h"
#include "session/writing.h"

#include <functional>

class FormHost;
class FormModel;
class Messages;
class ReaderLibrary;

// The reader session under the form: its named controls (the model), the reader library, the
// messages, the form-level state, and the rooms of the configuration core (connection, Read,
// change detection, write, leaving), each owning the rules of its controls. The rooms of the
// other subsystems build on it (Form, form/form.h). It needs no window.
class FormCore {
public:
    FormCore(FormModel& ui, ReaderLibrary& lib, Messages& dialogs, FormHost& host);
    ~FormCore();
    FormCore(const FormCore&) = delete;
    FormCore& operator=(const FormCore&) = delete;

    FormModel& ui;
    ReaderLibrary& lib;
    Messages& dialogs;
    FormHost& host;
    FormState state;
    // Held while a connection box is ticked, and through an unattended run.
    RunLock runLock;

    ErrorReport errors;
    Startup startup;
    ChangeDetection changes;
    Reading reading;
    Connection connection;
    Writing writing;
    Leaving leaving;

    // The read leaves every control that follows an option box as its box stands: the option
    // rules (format/) say which, and set this.
    std::function<void()> enableDependents;

    // Ends the program at once with an exit status: nothing else runs, the window's
    // unload included. Tests replace it.
    std::function<void(int)> endProgram;

    // True when either connection box is ticked.
    bool isConnected() const;
};
