#pragma once

#include "core/changedetection.h"
#include "core/connection.h"
#include "core/errorreport.h"
#include "core/formstate.h"
#include "core/leaving.h"
#include "core/reading.h"
#include "core/runlock.h"
#include "core/startup.h"
#include "core/writing.h"
#include "files/commandline.h"
#include "files/configfile.h"

#include "format/keystrokeselection.h"
#include "format/optionrules.h"
#include "testing/getid.h"
#include "testing/rs232test.h"
#include <functional>

class FormHost;
class FormModel;
class Messages;
class ReaderLibrary;

// The form's behaviour: its named controls (the model), the reader library, the messages,
// the form-level state, and one object per subsystem room, each owning the rules of its
// controls. It needs no window: the window shows the model and hands a person's input to it.
class Form {
public:
    // arguments: the program's command-line arguments, without its own name.
    Form(FormModel& ui, ReaderLibrary& lib, Messages& dialogs, FormHost& host,
         const QStringList& arguments = {});
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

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
    KeystrokeSelection keystrokes;
    OptionRules options;
    ConfigFiles files;
    CommandLine commandLine;
    GetId getId;
    Rs232Test rs232Test;

    // Ends the program at once with an exit status: nothing else runs, the window's
    // unload included. Tests replace it.
    std::function<void(int)> endProgram;

    // True when either connection box is ticked.
    bool isConnected() const;
};
