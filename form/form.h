#pragma once

#include "cardtests/getid.h"
#include "cardtests/rs232test.h"
#include "files/commandline.h"
#include "files/configfile.h"
#include "model/formstate.h"
#include "outputformat/keystrokeselection.h"
#include "outputformat/optionrules.h"
#include "session/changedetection.h"
#include "session/connection.h"
#include "session/errorreport.h"
#include "session/leaving.h"
#include "session/reading.h"
#include "session/runlock.h"
#include "session/startup.h"
#include "session/writing.h"

#include <QStringList>

#include <functional>

class FormHost;
class FormModel;
class Messages;
class ReaderLibrary;

// The whole form without a window, put together in one place: the named controls (the model),
// the reader library, the messages and whatever shows the form, and the rooms that hold its
// rules, each given only the parts it uses. The window shows it; tormelinctl and the tests run
// it with no window at all. The rooms' handlers are connected in the order the window's
// handlers always ran.
class Form {
public:
    // arguments: the program's command-line arguments, without its own name.
    Form(FormModel& model, ReaderLibrary& lib, Messages& messages, FormHost& host,
         const QStringList& arguments = {});
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    FormModel& model;
    ReaderLibrary& lib;
    Messages& messages;
    FormHost& host;
    FormState state;
    // Held while a connection box is ticked, and through an unattended run.
    RunLock runLock;
    // Ends the program at once with an exit status: nothing else runs, the window's unload
    // included. Tests replace it.
    std::function<void(int)> endProgram;

    // The reader session.
    ErrorReport errors;
    Startup startup;
    ChangeDetection changes;
    Reading reading;
    Connection connection;
    Writing writing;
    Leaving leaving;
    // Output format editing, configuration files, card read tests.
    KeystrokeSelection keystrokes;
    OptionRules options;
    ConfigFiles files;
    CommandLine commandLine;
    GetId getId;
    Rs232Test rs232Test;
};
