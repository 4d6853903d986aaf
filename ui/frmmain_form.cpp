#include "ui/frmmain_layout.h"

#include "ui_frmmain.h"

void setUpFrmMainForm(QMainWindow* window, Ui::frmMain& ui) {
    ui.setupUi(window);
}
