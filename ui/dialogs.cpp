#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QFileDialog>

QString DialogService::applicationTitle() {
    return QCoreApplication::applicationName();
}

void DialogService::notice(const QString& text, const QString& title) {
    message({title.isEmpty() ? applicationTitle() : title, text, QMessageBox::NoIcon,
             QMessageBox::Ok, QMessageBox::Ok});
}

bool DialogService::askYesNo(const QString& text, const QString& title) {
    return message({title.isEmpty() ? applicationTitle() : title, text, QMessageBox::Critical,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) == QMessageBox::Yes;
}

QMessageBox::StandardButton QtDialogService::message(const MessageBoxSpec& box) {
    QMessageBox messageBox(box.icon, box.title, box.text, box.buttons, parent_);
    if (box.defaultButton != QMessageBox::NoButton)
        messageBox.setDefaultButton(box.defaultButton);
    return static_cast<QMessageBox::StandardButton>(messageBox.exec());
}

// The file dialogs neither confirm replacing a file nor add an extension to a typed name.
QString QtDialogService::openFileName(const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parent_, title, QString(), filter);
}

QString QtDialogService::saveFileName(const QString& title, const QString& filter) {
    return QFileDialog::getSaveFileName(parent_, title, QString(), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
