#pragma once

#include "cardtests/getid.h"
#include "cardtests/rs232test.h"
#include "files/commandline.h"
#include "files/configfile.h"
#include "form/formcore.h"
#include "outputformat/keystrokeselection.h"
#include "outputformat/optionrules.h"

// The whole form without a window: the reader session (FormCore) and the rooms of output
// format editing, configuration files and card read testing. The window shows it; tormelinctl
// and the tests run it with no window at all. Rules are added room by room in the order the
// window's handlers always ran.
class Form : public FormCore {
public:
    // arguments: the program's command-line arguments, without its own name.
    Form(FormModel& ui, ReaderLibrary& lib, Messages& dialogs, FormHost& host,
         const QStringList& arguments = {});

    KeystrokeSelection keystrokes;
    OptionRules options;
    ConfigFiles files;
    CommandLine commandLine;
    GetId getId;
    Rs232Test rs232Test;
};
