// tormelin-demoshots FOLDER: the demo without a display. Opens the main window on the
// (virtual) screen, ticks "Auto-Connect Device (USB and RS-232)" as a click does, saves a
// picture of each tab as FOLDER/tormelin-tab-N-NAME.png, names the pictures, and ends.
// Messages the program would show are written to the terminal instead of waiting.

#include "core/readerlibrary.h"
#include "core/startup.h"
#include "ui/dialogs.h"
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

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(Startup::applicationTitle());
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: tormelin-demoshots FOLDER" << Qt::endl;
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
        if (window.grab().save(path)) {
            QTextStream(stdout) << path << Qt::endl;
        } else {
            QTextStream(stderr) << "cannot save " << path << Qt::endl;
            ++failed;
        }
    }
    tabs->setCurrentIndex(0);
    window.close();
    return failed == 0 && connected ? 0 : 1;
}
