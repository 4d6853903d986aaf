#include "form/formcore.h"

#include "model/formmodel.h"

FormCore::FormCore(FormModel& ui_, ReaderLibrary& lib_, Messages& dialogs_, FormHost& host_)
    : ui(ui_), lib(lib_), dialogs(dialogs_), host(host_), errors(*this), startup(*this),
      changes(*this), reading(*this), connection(*this), writing(*this), leaving(*this),
      endProgram(endProcessAtOnce) {
    connection.connectHandlers();
    reading.connectHandlers();
    writing.connectHandlers();
    leaving.connectHandlers();
}

FormCore::~FormCore() = default;

bool FormCore::isConnected() const {
    return ui.CheckCnct->state() == 1 || ui.CheckCnct232->state() == 1;
}
