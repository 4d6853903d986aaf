#include "form/form.h"

#include "model/formmodel.h"

Form::Form(FormModel& model_, ReaderLibrary& lib_, Messages& messages_, FormHost& host_,
           const QStringList& arguments)
    : model(model_), lib(lib_), messages(messages_), host(host_), endProgram(endProcessAtOnce),
      errors(model, lib, messages), startup(model, lib, state, errors), changes(model, lib, state),
      reading(model, lib, messages, state, errors),
      connection(model, lib, messages, errors, runLock, reading),
      writing(model, lib, messages, state, errors, changes, connection, reading),
      leaving(model, lib, messages, host, runLock, writing),
      keystrokes(model, messages, changes, connection),
      options(model, messages, changes, connection), files(model, messages, state, keystrokes),
      commandLine(model, messages, host, state, runLock, writing, files, endProgram, arguments),
      getId(model, lib, messages, host, writing),
      rs232Test(model, lib, messages, errors, host, connection, reading, writing) {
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
