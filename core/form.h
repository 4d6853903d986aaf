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
#include "ui/mainmenus.h"
#include <functional>

class QMainWindow;
class ReaderLibrary;
class DialogService;
namespace Ui {
class frmMain;
}

// The main window's behaviour: its named controls (typed pointers), the reader library,
// the dialog service, the form-level state, and one object per subsystem room, each
// owning the handlers of its controls.
class Form {
public:
    // arguments: the program's command-line arguments, without its own name.
    Form(QMainWindow& window, Ui::frmMain& ui, ReaderLibrary& lib, DialogService& dialogs,
         const QStringList& arguments = {});
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    QMainWindow& window;
    Ui::frmMain& ui;
    ReaderLibrary& lib;
    DialogService& dialogs;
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
    MainMenus menus;
    GetId getId;
    Rs232Test rs232Test;

    // Ends the program at once with an exit status: nothing else runs, the window's
    // unload included. Tests replace it.
    std::function<void(int)> endProgram;

    // True when either connection box is ticked.
    bool isConnected() const;
};
