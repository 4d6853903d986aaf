// tormelin-demoshots [--dark] FOLDER: the demo without a display. Opens the main window on the
// (virtual) screen, ticks "Auto-Connect Device (USB and RS-232)" as a click does, saves a
// picture of each tab as FOLDER/tormelin-tab-N-NAME.png, of the toolbar as
// FOLDER/tormelin-toolbar.png and of the About box as FOLDER/tormelin-about.png, names the
// pictures, and ends. --dark shows everything in a dark palette. Messages the program would
// show are written to the terminal instead of waiting.

#include "reader/readerlibrary.h"
#include "session/startup.h"
#include "ui/dialogs.h"
#include "ui/frmabout.h"
#include "ui/frmmain.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTextStream>

#include <cstdio>

namespace {

// Nobody is there to answer: every box is printed and answered with its default button.
class PrintedDialogs : public DialogService {
public:
    QMessageBox::StandardButton message(const MessageBoxContent& box) override {
        QTextStream(stderr) << "message: " << box.text << Qt::endl;
        return box.defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : box.defaultButton;
    }
    QString openFileName(const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&) override { return {}; }
};

// Fusion's colours turned dark, as desktops with a dark theme give them to Qt programs.
QPalette darkPalette() {
    QPalette dark;
    const QColor window(53, 53, 53);
    const QColor base(42, 42, 42);
    for (auto [role, colour] : {std::pair{QPalette::Window, window},
                                {QPalette::WindowText, QColor(Qt::white)},
                                {QPalette::Base, base},
                                {QPalette::AlternateBase, QColor(66, 66, 66)},
                                {QPalette::Text, QColor(Qt::white)},
                                {QPalette::Button, window},
                                {QPalette::ButtonText, QColor(Qt::white)},
                                {QPalette::Highlight, QColor(42, 130, 218)},
                                {QPalette::HighlightedText, QColor(Qt::black)},
                                {QPalette::Link, QColor(42, 130, 218)}})
        dark.setColor(role, colour);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return dark;
}

bool save(const QPixmap& picture, const QString& path) {
    if (!picture.save(path)) {
        QTextStream(stderr) << "cannot save " << path << Qt::endl;
        return false;
    }
    QTextStream(stdout) << path << Qt::endl;
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(Startup::applicationTitle());
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--dark")) {
        QApplication::setPalette(darkPalette());
        arguments.removeAt(1);
    }
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: tormelin-demoshots [--dark] FOLDER" << Qt::endl;
        return 2;
    }
    const QDir folder(arguments.at(1));
    if (!QDir().mkpath(folder.path())) {
        QTextStream(stderr) << "cannot create " << folder.path() << Qt::endl;
        return 1;
    }

    ReaderLibrary lib;
    PrintedDialogs dialogs;
    FrmMain window(lib, dialogs);
    window.show();
    QApplication::processEvents();
    window.ui.CheckCnct->click();
    const bool connected = window.ui.CheckCnct->isChecked();
    if (!connected)
        QTextStream(stderr) << "the demo reader did not connect" << Qt::endl;

    QTabWidget* tabs = window.ui.SSTab1;
    int failed = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const QString path = folder.absoluteFilePath(
            QStringLiteral("tormelin-tab-%1-%2.png")
                .arg(i + 1)
                .arg(tabs->tabText(i).toLower().replace(QLatin1Char(' '), QLatin1Char('-'))));
        failed += !save(window.grab(), path);
    }
    tabs->setCurrentIndex(0);
    failed += !save(window.ui.tbToolBar->grab(),
                    folder.absoluteFilePath(QStringLiteral("tormelin-toolbar.png")));
    FrmAbout about(&window);
    about.show();
    QApplication::processEvents();
    failed += !save(about.grab(), folder.absoluteFilePath(QStringLiteral("tormelin-about.png")));
    about.close();
    window.close();
    return failed == 0 && connected ? 0 : 1;
}
