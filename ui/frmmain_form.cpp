#include "ui/frmmain_layout.h"

#include "ui/formfont.h"
#include "ui/tabpages.h"
#include "ui_frmmain.h"

void setUpFrmMainForm(QMainWindow* window, Ui::frmMain& ui) {
    FormFontWhileBuilding formFont(window);
    ui.setupUi(window);
}

void TabPages::setUp(QWidget* page) {
    const QString name = page->objectName();
    FormFontWhileBuilding formFont(page);
    if (name == u"tabKeystrokes")
        keystrokes.setupUi(page);
    else if (name == u"tabAdvanced")
        advanced.setupUi(page);
    else if (name == u"tabTiming")
        timing.setupUi(page);
    else if (name == u"tabCardFormats")
        cardFormats.setupUi(page);
    else if (name == u"tabAbout")
        about.setupUi(page);
}
