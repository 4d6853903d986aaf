#pragma once

#include "ui_frmmain.h"

#include <QMainWindow>

#include <memory>

class Form;
class ReaderLibrary;
class DialogService;
class QSerialPort;
class QuorvexHost;

// The main window: owns the named controls; the subsystems (Form) own the behaviour.
class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the program's command-line arguments, without its own name.
    FrmMain(ReaderLibrary& lib, DialogService& dialogs, const QStringList& arguments = {},
            QWidget* parent = nullptr);
    ~FrmMain() override;

    Ui::frmMain ui;
    Form& form() { return *form_; }
    QSerialPort* MSComm1 = nullptr;
    // Quorvex1, the hidden card bit filter control (absent when its plugin is missing).
    std::unique_ptr<QuorvexHost> Quorvex1;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Form> form_;
    bool shown_ = false;
};
