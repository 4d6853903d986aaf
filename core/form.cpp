#include "core/form.h"

#include "ui_frmmain.h"

Form::Form(QMainWindow& window_, Ui::frmMain& ui_, ReaderLibrary& lib_, DialogService& dialogs_,
           const QStringList& arguments)
    : window(window_), ui(ui_), lib(lib_), dialogs(dialogs_), errors(*this), startup(*this),
      changes(*this), reading(*this), connection(*this), writing(*this), leaving(*this),
      keystrokes(*this), options(*this), files(*this), commandLine(*this, arguments), menus(*this),
      getId(*this), rs232Test(*this), endProgram(endProcessAtOnce) {
    connection.connectHandlers();
    reading.connectHandlers();
    writing.connectHandlers();
    leaving.connectHandlers();
    keystrokes.connectHandlers();
    options.connectHandlers();
    files.connectHandlers();
    menus.connectHandlers();
    getId.connectHandlers();
    rs232Test.connectHandlers();
}

Form::~Form() = default;

bool Form::isConnected() const {
    return ui.CheckCnct->state() == 1 || ui.CheckCnct232->state() == 1;
}
