#pragma once

#include <QPointer>
#include <QString>

class FrmMain;
class FrmAbout;
class QWidget;

// The toolbar, the Help menu, the About box and the keyboard shortcuts of the main window.
class MainMenus {
public:
    explicit MainMenus(FrmMain& window) : w(window) {}
    ~MainMenus();
    MainMenus(const MainMenus&) = delete;
    MainMenus& operator=(const MainMenus&) = delete;

    void connectHandlers();
    // A click on the logo of the About tab (made when first shown) opens the maker's web page.
    void connectLogo(QWidget* logo);

    // The toolbar's buttons run the File menu's commands by their key.
    void tbToolBar_ButtonClick(const QString& key);
    void showHelpContents();
    void showAbout();
    // The logo on the About tab.
    void openMakerWeb();

private:
    void assignShortcuts();
    // Brings the About box opened from the logo to the front; false when none is open.
    bool raiseOpenAbout();
    FrmAbout* newAbout(QWidget* owner);

    FrmMain& w;
    // The About box opened from the logo: without an owner, it lives until it is closed.
    QPointer<FrmAbout> unownedAbout_;
};
