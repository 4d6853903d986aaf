#pragma once

#include "ui_frmmain.h"

#include <QMainWindow>

#include <memory>

class Form;
class ReaderLibrary;
class DialogService;
class QSerialPort;

// The main window: owns the named controls; the subsystems (Form) own the behaviour.
class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    FrmMain(ReaderLibrary& lib, DialogService& dialogs, QWidget* parent = nullptr);
    ~FrmMain() override;

    Ui::frmMain ui;
    Form& form() { return *form_; }
    QSerialPort* MSComm1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Form> form_;
};
