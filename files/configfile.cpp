#include "files/configfile.h"

#include "core/form.h"
#include "ui_frmmain.h"

void ConfigFiles::connectHandlers() {}
void ConfigFiles::mnuFileSave_Click() {}
void ConfigFiles::mnuFileSaveAs_Click() {}
void ConfigFiles::mnuFileOpen_Click() {}
bool ConfigFiles::loadConfigData(const QString&) {
    return false;
}
