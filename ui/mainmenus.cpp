#include "ui/mainmenus.h"

#include "core/form.h"
#include "ui/dialogs.h"
#include "ui/frmabout.h"
#include "ui/frmmain_layout.h"
#include "ui_frmmain.h"

#include <QMainWindow>
#include <QToolBar>

void MainMenus::connectHandlers() {
    QObject::connect(f.ui.tbToolBar, &QToolBar::actionTriggered, [this](QAction* button) {
        tbToolBar_ButtonClick(button->property(kToolbarKeyProperty).toString());
    });
    QObject::connect(f.ui.mnuHelpContents, &QAction::triggered,
                     [this] { mnuHelpContents_Click(); });
    QObject::connect(f.ui.mnuHelpAbout, &QAction::triggered, [this] { mnuHelpAbout_Click(); });
}

void MainMenus::tbToolBar_ButtonClick(const QString& key) {
    if (key == u"Open")
        f.files.mnuFileOpen_Click();
    else if (key == u"Save")
        f.files.mnuFileSave_Click();
}

// No help file is installed with the program.
void MainMenus::mnuHelpContents_Click() {
    f.dialogs.message({f.window.windowTitle(), QStringLiteral("Please review the VelconUSB.pdf."),
                       QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok});
}

void MainMenus::mnuHelpAbout_Click() {
    FrmAbout about(&f.window);
    about.setMessageSink([this](const QString& text) { f.dialogs.notice(text); });
    about.exec();
}
