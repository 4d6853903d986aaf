#include "ui/mainmenus.h"

#include "files/configfile.h"
#include "form/form.h"
#include "reader/readerlibrary.h"
#include "ui/clickfilter.h"
#include "ui/dialogs.h"
#include "ui/frmabout.h"
#include "ui/frmmain.h"
#include "ui/frmmain_layout.h"

#include <QFileInfo>
#include <QKeySequence>
#include <QToolBar>

#include <memory>

MainMenus::~MainMenus() {
    delete unownedAbout_;
}

void MainMenus::connectHandlers() {
    QObject::connect(w.ui.tbToolBar, &QToolBar::actionTriggered, [this](QAction* button) {
        tbToolBar_ButtonClick(button->property(kToolbarKeyProperty).toString());
    });
    QObject::connect(w.ui.mnuHelpContents, &QAction::triggered, [this] { showHelpContents(); });
    QObject::connect(w.ui.mnuHelpAbout, &QAction::triggered, [this] { showAbout(); });
    assignShortcuts();
}

void MainMenus::connectLogo(QWidget* logo) {
    ClickFilter::install(logo, [this] { openMakerWeb(); });
}

// The keys a Linux user expects, beside the menus' access keys.
void MainMenus::assignShortcuts() {
    w.ui.mnuFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    w.ui.mnuFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    w.ui.mnuFileSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    w.ui.mnuFileExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    w.ui.mnuHelpContents->setShortcut(QKeySequence(Qt::Key_F1));
}

void MainMenus::tbToolBar_ButtonClick(const QString& key) {
    if (key == u"Open")
        w.form().files.open();
    else if (key == u"Save")
        w.form().files.save();
}

// No help file is installed with the program.
void MainMenus::showHelpContents() {
    w.form().messages.show({w.windowTitle(), QStringLiteral("Please review the VelconUSB.pdf."),
                            Messages::Icon::Information, Messages::Ok, Messages::Ok});
}

// While the box opened from the logo is open, Help > About brings that one to the front
// rather than stacking a second, modal box on the window.
void MainMenus::showAbout() {
    if (raiseOpenAbout())
        return;
    const std::unique_ptr<FrmAbout> about(newAbout(&w));
    about->exec();
}

// The main window stays usable: the box has no owner and nothing waits for it. A tool
// window keeps it out of the task bar.
void MainMenus::openMakerWeb() {
    if (raiseOpenAbout())
        return;
    unownedAbout_ = newAbout(nullptr);
    unownedAbout_->setWindowFlags((unownedAbout_->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    unownedAbout_->setAttribute(Qt::WA_DeleteOnClose);
    unownedAbout_->show();
    unownedAbout_->activateWindow();
}

bool MainMenus::raiseOpenAbout() {
    if (!unownedAbout_ || !unownedAbout_->isVisible())
        return false;
    unownedAbout_->raise();
    unownedAbout_->activateWindow();
    return true;
}

FrmAbout* MainMenus::newAbout(QWidget* owner) {
    auto* about = new FrmAbout(owner);
    about->setMessageSink([this](const QString& text) { w.form().messages.notice(text); });
    if (const LibraryRecording* recording = w.form().lib.recording())
        about->setRecordingNote(
            QStringLiteral("The reader library's calls are being recorded in %1.")
                .arg(QFileInfo(recording->file()).absoluteFilePath()));
    return about;
}
