#include "core/readerlibrary.h"
#include "core/startup.h"
#include "ui/dialogs.h"
#include "ui/frmmain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(Startup::applicationTitle());
    ReaderLibrary lib;
    QtDialogService dialogs;
    FrmMain window(lib, dialogs);
    dialogs.setParent(&window);
    window.show();
    return app.exec();
}
