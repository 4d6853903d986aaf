#include "ui/frmmain.h"

#include "core/form.h"
#include "ui/frmmain_layout.h"
#include "ui/programstyle.h"
#include "ui/quorvexhost.h"

#include <QCloseEvent>
#include <QSerialPort>
#include <QShowEvent>

FrmMain::FrmMain(ReaderLibrary& lib, DialogService& dialogs, const QStringList& arguments,
                 QWidget* parent)
    : QMainWindow(parent) {
    useProgramStyle();
    ui.setupUi(this);
    Quorvex1 = std::make_unique<QuorvexHost>(this);
    completeFrmMainLayout(this, ui);
    MSComm1 = new QSerialPort(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    form_ = std::make_unique<Form>(*this, ui, lib, dialogs, arguments);
    form_->startup.Load();
}

FrmMain::~FrmMain() = default;

void FrmMain::closeEvent(QCloseEvent* event) {
    form_->startup.Unload();
    event->accept();
}

void FrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && form_)
        form_->commandLine.Form_Activate();
}

void FrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    // Queued: the run ends the program, which needs the event loop running, and the show
    // must finish before the run minimizes the window.
    QMetaObject::invokeMethod(
        this, [this] { form_->commandLine.Form_FirstShow(); }, Qt::QueuedConnection);
}
