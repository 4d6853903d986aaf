#include "reader/readerlibrary.h"
#include "session/startup.h"
#include "ui/binder.h"
#include "ui/dialogs.h"
#include "ui/frmmain.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(Startup::applicationTitle());
    // The installed desktop entry, tormelin.desktop: docks and task bars take the program's
    // name and icon from it.
    QGuiApplication::setDesktopFileName(QStringLiteral("tormelin"));
    ReaderLibrary lib;
    QtDialogService shownDialogs;
    const QString messageLog = LoggedMessages::configuredLog();
    LoggedMessages loggedMessages(messageLog);
    Messages& dialogs =
        messageLog.isEmpty() ? static_cast<Messages&>(shownDialogs) : loggedMessages;
    std::unique_ptr<FrmMain> window;
    try {
        window = std::make_unique<FrmMain>(lib, dialogs, QCoreApplication::arguments().mid(1));
    } catch (const UnboundControls& unbound) {
        // Said before anything reaches a reader.
        unbound.tell(dialogs);
        return 1;
    }
    shownDialogs.setParent(window.get());
    window->show();
    // A bare window system (no window manager, a kiosk session) may never activate the
    // window by itself; the unattended run starts from the first show all the same.
    window->activateWindow();
    return app.exec();
}
