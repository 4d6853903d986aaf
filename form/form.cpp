#include "form/form.h"

#include "model/formmodel.h"

Form::Form(FormModel& ui_, ReaderLibrary& lib_, Messages& dialogs_, FormHost& host_,
           const QStringList& arguments)
    : ui(ui_), lib(lib_), dialogs(dialogs_), host(host_), endProgram(endProcessAtOnce),
      errors(ui, lib, dialogs), startup(ui, lib, state, errors), changes(ui, lib, state),
      reading(ui, lib, dialogs, state, errors),
      connection(ui, lib, dialogs, errors, runLock, reading),
      writing(ui, lib, dialogs, state, errors, changes, connection, reading),
      leaving(ui, lib, dialogs, host, runLock, writing),
      keystrokes(ui, dialogs, changes, connection), options(ui, dialogs, changes, connection),
      files(ui, dialogs, state, keystrokes),
      commandLine(ui, dialogs, host, state, runLock, writing, files, endProgram, arguments),
      getId(ui, lib, dialogs, host, writing),
      rs232Test(ui, lib, dialogs, errors, host, connection, reading, writing) {
    connection.connectHandlers();
    reading.connectHandlers();
    writing.connectHandlers();
    leaving.connectHandlers();
    keystrokes.connectHandlers();
    options.connectHandlers();
    files.connectHandlers();
    getId.connectHandlers();
    rs232Test.connectHandlers();
}
