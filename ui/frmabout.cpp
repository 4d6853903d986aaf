#include "ui/frmabout.h"

#include "ui/frmmain_layout.h"
#include "ui/makerweb.h"

#include <QCoreApplication>

FrmAbout::FrmAbout(QWidget* parent) : QDialog(parent) {
    initTormelinResources();
    ui.setupUi(this);
    // A fixed dialog: title and close box, no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    ui.Label1->setText(ui.Label1->text().arg(QString::fromLatin1(kMakerWebAddress)));

    // OK is the default button (Enter); Escape closes the box as well.
    connect(ui.cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.cmdSysInfo, &QPushButton::clicked, this, &FrmAbout::StartSysInfo);
    Load();
}

void FrmAbout::Load() {
    ui.lblVersion->setText(QStringLiteral("Version %1.%2.%3")
                               .arg(TORMELIN_VERSION_MAJOR)
                               .arg(TORMELIN_VERSION_MINOR)
                               .arg(TORMELIN_VERSION_PATCH));
    ui.lblTitle->setText(QCoreApplication::applicationName());
}

void FrmAbout::StartSysInfo() {
    if (messageSink_)
        messageSink_(QStringLiteral("System Information Is Unavailable At This Time"));
}
