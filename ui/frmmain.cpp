#include "ui/frmmain.h"

#include "cardtests/rs232test.h"
#include "form/form.h"
#include "model/formhost.h"
#include "model/formmodel.h"
#include "session/startup.h"
#include "ui/accessibility.h"
#include "ui/binder.h"
#include "ui/cardformatpanel.h"
#include "ui/frmmain_layout.h"
#include "ui/mainmenus.h"
#include "ui/programstyle.h"
#include "ui/quorvexhost.h"
#include "ui/serialport.h"
#include "ui/tabpages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSettings>
#include <QShowEvent>

namespace {
constexpr int kTwipsPerPixel = 15;
}

// What the form's rules ask of the window.
class WindowHost : public FormHost {
public:
    WindowHost(FrmMain& window, SerialLine& serial) : window_(window), serial_(serial) {}

    void minimize() override { window_.showMinimized(); }
    void closeWindow() override { window_.close(); }
    bool doTheSplit(const QString& mask, const QString& hex, QString& fac, QString& id) override {
        if (!window_.Quorvex1)
            return FormHost::doTheSplit(mask, hex, fac, id);
        return window_.Quorvex1->doTheSplit(mask, hex, fac, id);
    }
    QVariant binaryToDecimal(const QString& bits) override {
        return window_.Quorvex1 ? window_.Quorvex1->binaryToDecimal(bits) : QVariant();
    }
    SerialLine* serialLine() override { return &serial_; }

private:
    FrmMain& window_;
    SerialLine& serial_;
};

FrmMain::FrmMain(ReaderLibrary& lib, Messages& dialogs, const QStringList& arguments,
                 QWidget* parent)
    : QMainWindow(parent) {
    useProgramStyle();
    useProgramAccessibility();
    setUpFrmMainForm(this, ui);
    pages_ = new TabPages(ui.SSTab1);
    Quorvex1 = std::make_unique<QuorvexHost>(this);
    completeFrmMainLayout(this, ui);
    // The reader may send far more than a line edit's default 32767 characters; appending
    // past that limit would lose the newest data.
    ui.Text7->setMaxLength(Rs232Test::kCardViewLength);
    serialLine_ = std::make_unique<SerialPortLine>(this);
    MSComm1 = serialLine_->port();
    host_ = std::make_unique<WindowHost>(*this, *serialLine_);
    model_ = std::make_unique<FormModel>();
    form_ = std::make_unique<Form>(*model_, lib, dialogs, *host_, arguments);
    binder_ = std::make_unique<Binder>(*model_, *this, pages_);
    cardFormatPanel_ = new CardFormatPanel(*model_, ui.tabCardFormats);
    installLeavingChecks(*model_, *binder_, *this);
    menus_ = std::make_unique<MainMenus>(*this);
    menus_->connectHandlers();
    pages_->whenBuilt([this](QWidget* page) { completePage(page); });
    // A screen reader is offered every page's controls, as a person sees each tab.
    whenAssistiveTechnologyIsOn(this, [this] { pages_->buildAll(); });
    form_->startup.loadForm();
}

FrmMain::~FrmMain() {
    // The rules go before the model they watch, and the port's events before the rules.
    serialLine_->onComm = nullptr;
    serialLine_->onLost = nullptr;
    menus_.reset();
    form_.reset();
}

void FrmMain::completePage(QWidget* page) {
    completeTabPage(*pages_, page);
    if (coloured_)
        colourCaptions(page, ui.SSTab1, *pages_);
    try {
        binder_->bindPage(page);
    } catch (const UnboundControls& unbound) {
        // The page stays unbound.
        unbound.tell(form_->messages);
        QCoreApplication::exit(1);
    }
    installLeavingChecks(*model_, *binder_, *page);
    if (page == ui.tabAbout)
        menus_->connectLogo(pages_->about.Image2);
    // The panel lies over the page's own widgets.
    if (page == ui.tabCardFormats)
        cardFormatPanel_->raise();
}

void FrmMain::closeEvent(QCloseEvent* event) {
    unload();
    event->accept();
}

void FrmMain::unload() {
    // Other windows of the program go first, the most recently opened first.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (*it != this && (*it)->isVisible() && (*it)->isWindow())
            (*it)->close();
    if (isMinimized())
        return;
    const QRect frame = frameGeometry();
    QSettings settings(QStringLiteral("Velcon"), Startup::applicationTitle());
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("MainLeft"), QString::number(frame.x() * kTwipsPerPixel));
    settings.setValue(QStringLiteral("MainTop"), QString::number(frame.y() * kTwipsPerPixel));
    settings.setValue(QStringLiteral("MainWidth"), QString::number(frame.width() * kTwipsPerPixel));
    settings.setValue(QStringLiteral("MainHeight"),
                      QString::number(frame.height() * kTwipsPerPixel));
}

void FrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && form_)
        form_->commandLine.windowActivated();
}

void FrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Before the first frame, in the palette the window is drawn in.
    if (!coloured_) {
        coloured_ = true;
        colourCaptions(this, ui.SSTab1, *pages_);
    }
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    // Queued: the run ends the program, which needs the event loop running, and the show
    // must finish before the run minimizes the window.
    QMetaObject::invokeMethod(
        this, [this] { form_->commandLine.windowShownFirst(); }, Qt::QueuedConnection);
}
