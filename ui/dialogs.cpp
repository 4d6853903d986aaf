#include "ui/dialogs.h"

#include <QFileDialog>

namespace {

QMessageBox::Icon icon(Messages::Icon icon) {
    switch (icon) {
    case Messages::Icon::Critical:
        return QMessageBox::Critical;
    case Messages::Icon::Question:
        return QMessageBox::Question;
    case Messages::Icon::Warning:
        return QMessageBox::Warning;
    case Messages::Icon::Information:
        return QMessageBox::Information;
    case Messages::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

constexpr std::pair<Messages::Button, QMessageBox::StandardButton> kButtons[] = {
    {Messages::Ok, QMessageBox::Ok},
    {Messages::Cancel, QMessageBox::Cancel},
    {Messages::Yes, QMessageBox::Yes},
    {Messages::No, QMessageBox::No}};

QMessageBox::StandardButton qtButton(Messages::Button button) {
    for (const auto& [ours, qt] : kButtons)
        if (ours == button)
            return qt;
    return QMessageBox::NoButton;
}

} // namespace

MessageBoxContent DialogService::qtBox(const Box& box) {
    QMessageBox::StandardButtons buttons;
    for (const auto& [ours, qt] : kButtons)
        if (box.buttons & ours)
            buttons |= qt;
    return {box.title, box.text, icon(box.icon), buttons, qtButton(box.defaultButton)};
}

Messages::Button DialogService::show(const Box& box) {
    const QMessageBox::StandardButton answer = message(qtBox(box));
    for (const auto& [ours, qt] : kButtons)
        if (qt == answer)
            return ours;
    return NoButton;
}

QMessageBox::StandardButton QtDialogService::message(const MessageBoxContent& box) {
    QMessageBox messageBox(box.icon, box.title, box.text, box.buttons, parent_);
    if (box.defaultButton != QMessageBox::NoButton)
        messageBox.setDefaultButton(box.defaultButton);
    return static_cast<QMessageBox::StandardButton>(messageBox.exec());
}

QFileDialog* QtDialogService::fileDialog(const QString& title, const QString& filter) {
    if (!dlgCommonDialog_) {
        dlgCommonDialog_ = new QFileDialog(parent_);
        dlgCommonDialog_->setObjectName(QStringLiteral("dlgCommonDialog"));
    }
    dlgCommonDialog_->setWindowTitle(title);
    dlgCommonDialog_->setNameFilter(filter);
    return dlgCommonDialog_;
}

// The same choose-a-file dialog opens and saves. It neither confirms replacing a file nor
// adds an extension to a typed name; cancelling gives the empty text.
QString QtDialogService::chooseFile(const QString& title, const QString& filter, bool saving) {
    QFileDialog* dialog = fileDialog(title, filter);
    dialog->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

QString QtDialogService::openFileName(const QString& title, const QString& filter) {
    return chooseFile(title, filter, false);
}

QString QtDialogService::saveFileName(const QString& title, const QString& filter) {
    return chooseFile(title, filter, true);
}
