#pragma once

#include "core/changedetection.h"
#include "core/connection.h"
#include "core/errorreport.h"
#include "core/formstate.h"
#include "core/leaving.h"
#include "core/reading.h"
#include "core/startup.h"
#include "core/writing.h"
#include "files/configfile.h"
#include "format/keystrokeselection.h"
#include "format/optionrules.h"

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
    Form(QMainWindow& window, Ui::frmMain& ui, ReaderLibrary& lib, DialogService& dialogs);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    QMainWindow& window;
    Ui::frmMain& ui;
    ReaderLibrary& lib;
    DialogService& dialogs;
    FormState state;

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

    // True when either connection box is ticked.
    bool isConnected() const;
};
