#include "form/form.h"

Form::Form(FormModel& ui, ReaderLibrary& lib, Messages& dialogs, FormHost& host,
           const QStringList& arguments)
    : FormCore(ui, lib, dialogs, host), keystrokes(*this), options(*this), files(*this, keystrokes),
      commandLine(*this, files, arguments), getId(*this), rs232Test(*this) {
    keystrokes.connectHandlers();
    options.connectHandlers();
    enableDependents = [this] { options.enableDependents(); };
    files.connectHandlers();
    getId.connectHandlers();
    rs232Test.connectHandlers();
}
