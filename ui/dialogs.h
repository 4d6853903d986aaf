#pragma once

#include "model/messages.h"

#include <QMessageBox>
#include <QString>

#include <utility>

class QFileDialog;
class QWidget;

// What a message box shows: every box of the program is described by one of these.
struct MessageBoxContent {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// The window's side of the program's messages: every message box and file dialog of the
// window goes through one of these. The window uses the real one; tests install a scripted one
// that records every box and answers from a queue.
class DialogService : public Messages {
public:
    virtual QMessageBox::StandardButton message(const MessageBoxContent& box) = 0;

    Button show(const Box& box) override;

    static MessageBoxContent qtBox(const Box& box);
};

class QtDialogService : public DialogService {
public:
    explicit QtDialogService(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    QMessageBox::StandardButton message(const MessageBoxContent& box) override;
    QString openFileName(const QString& title, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& filter) override;

private:
    // dlgCommonDialog: the window's one open-and-save dialog, made when first needed.
    QFileDialog* fileDialog(const QString& title, const QString& filter);
    QString chooseFile(const QString& title, const QString& filter, bool saving);

    QWidget* parent_;
    QFileDialog* dlgCommonDialog_ = nullptr;
};
