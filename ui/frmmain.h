#pragma once

#include "ui_frmmain.h"

#include <QMainWindow>

#include <memory>

class Binder;
class CardFormatPanel;
class Form;
class FormModel;
class MainMenus;
class Messages;
class QSerialPort;
class QuorvexHost;
class ReaderLibrary;
class SerialPortLine;
class TabPages;
class WindowHost;

// The main window: its widgets show the form's model (the Binder), and the form's rules
// (Form) own the behaviour. The window keeps what only a window has: its place on the screen,
// the menus and the About box, the hidden Quorvex control and the serial port.
class FrmMain : public QMainWindow {
    Q_OBJECT

public:
    // arguments: the program's command-line arguments, without its own name.
    FrmMain(ReaderLibrary& lib, Messages& dialogs, const QStringList& arguments = {},
            QWidget* parent = nullptr);
    ~FrmMain() override;

    Ui::frmMain ui;
    // The tab pages other than the first, made when first shown.
    TabPages& pages() { return *pages_; }
    Form& form() { return *form_; }
    FormModel& model() { return *model_; }

    // MSComm1, the serial port of the RS-232 test.
    QSerialPort* MSComm1 = nullptr;
    // Quorvex1, the hidden card bit filter control (absent when its plugin is missing).
    std::unique_ptr<QuorvexHost> Quorvex1;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The window's unload: other windows of the program close, and the window's place is
    // kept in the settings (written, never read back).
    void unload();
    // Completes a tab page just made and binds its widgets to the model.
    void completePage(QWidget* page);

    TabPages* pages_ = nullptr;
    CardFormatPanel* cardFormatPanel_ = nullptr;
    std::unique_ptr<SerialPortLine> serialLine_;
    std::unique_ptr<WindowHost> host_;
    std::unique_ptr<FormModel> model_;
    std::unique_ptr<Form> form_;
    std::unique_ptr<Binder> binder_;
    std::unique_ptr<MainMenus> menus_;
    bool shown_ = false;
    bool coloured_ = false;
};
