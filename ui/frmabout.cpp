#include "ui/frmabout.h"

#include "ui/makerweb.h"
#include "ui/pictures.h"
#include "ui/programstyle.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

FrmAbout::FrmAbout(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    setWindowIcon(pictureIcon(Picture::App));
    showPicture(ui.Image2, Picture::Logo);
    showPicture(ui.Image1, Picture::Banner);
    // A fixed dialog: title and close box, no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    ui.Label1->setText(ui.Label1->text().arg(QString::fromLatin1(kMakerWebAddress)));
    // The described black, as far as the palette in use lets it be read.
    setTextColour(ui.Label1, readableColour(namedTextColour(ui.Label1),
                                            palette().color(QPalette::Window), kReadableContrast));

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

namespace {

struct SystemInfoProgram {
    const char* name;
    // The desktop it belongs to, as XDG_CURRENT_DESKTOP names it; empty for any desktop.
    const char* desktop;
};

// System profilers first: they show what the Windows program showed (hardware, drivers,
// versions); then each desktop's own system monitor.
constexpr SystemInfoProgram kSystemInfoPrograms[] = {
    {"hardinfo2", ""},
    {"hardinfo", ""},
    {"kinfocenter", "KDE"},
    {"plasma-systemmonitor", "KDE"},
    {"ksysguard", "KDE"},
    {"gnome-system-monitor", "GNOME"},
    {"mate-system-monitor", "MATE"},
    {"xfce4-taskmanager", "XFCE"},
    {"lxtask", "LXDE"},
};

bool belongsToDesktop(const SystemInfoProgram& program, const QStringList& desktops) {
    const QString desktop = QString::fromLatin1(program.desktop);
    return desktop.isEmpty() || desktops.contains(desktop, Qt::CaseInsensitive);
}

} // namespace

QString FrmAbout::systemInfoProgram() {
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    QString anyDesktop;
    for (const SystemInfoProgram& program : kSystemInfoPrograms) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program.name));
        if (path.isEmpty())
            continue;
        if (belongsToDesktop(program, desktops))
            return path;
        if (anyDesktop.isEmpty())
            anyDesktop = path;
    }
    return anyDesktop;
}

void FrmAbout::StartSysInfo() {
    if (!recordingNote_.isEmpty() && messageSink_)
        messageSink_(recordingNote_);
    const QString program = systemInfoProgram();
    if (!program.isEmpty() && QProcess::startDetached(program, {}))
        return;
    if (messageSink_)
        messageSink_(QStringLiteral("System Information Is Unavailable At This Time"));
}
