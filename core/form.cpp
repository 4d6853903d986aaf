/*
 * Builds the subsystems around one shared Form, hooks their handlers to the controls, and derives
 * the connection state from the two boxes.
 */
#include "core/form.h"

#include "core/formmodel.h"

Form::Form(FormModel& ui_, ReaderLibrary& lib_, Messages& dialogs_, FormHost& host_,
           const QStringList& arguments)
    : ui(ui_), lib(lib_), dialogs(dialogs_), host(host_), errors(*this), startup(*this),
      changes(*this), reading(*this), connection(*this), writing(*this), leaving(*this),
      keystrokes(*this), options(*this), files(*this), commandLine(*this, arguments), getId(*this),
      rs232Test(*this), endProgram(endProcessAtOnce) {
    // Handlers are hooked up only after every member exists, since they reach other subsystems
    // through the form.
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

Form::~Form() = default;

bool Form::isConnected() const {
    // Only state 1 counts; a greyed box does not.
    return ui.CheckCnct->state() == 1 || ui.CheckCnct232->state() == 1;
}
