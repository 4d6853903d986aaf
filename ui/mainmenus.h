#pragma once

#include <QString>

class Form;

// The toolbar and the Help menu of the main window.
class MainMenus {
public:
    explicit MainMenus(Form& form) : f(form) {}

    void connectHandlers();

    // The toolbar's buttons run the File menu's commands by their key.
    void tbToolBar_ButtonClick(const QString& key);
    void mnuHelpContents_Click();
    void mnuHelpAbout_Click();

private:
    Form& f;
};
