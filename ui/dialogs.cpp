#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QFile>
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

namespace {

// A title or text on one line of the log. The backslash is escaped first, so that the
// backslashes the other escapes bring are not escaped again.
QString oneLine(QString text) {
    static const std::pair<char16_t, QLatin1StringView> escapes[] = {
        {u'\\', QLatin1StringView("\\\\")},
        {u'\n', QLatin1StringView("\\n")},
        {u'\r', QLatin1StringView("\\r")},
        {u'\t', QLatin1StringView("\\t")}};
    for (const auto& [character, escape] : escapes)
        text.replace(character, escape);
    return text;
}

} // namespace

QString LoggedDialogService::configuredLog() {
    return qEnvironmentVariable("TORMELIN_MESSAGE_LOG");
}

QMessageBox::StandardButton LoggedDialogService::message(const MessageBoxSpec& box) {
    QFile log(logPath_);
    if (log.open(QIODevice::Append))
        log.write((oneLine(box.title) + u'\t' + oneLine(box.text) + u'\n').toUtf8());
    if (box.defaultButton != QMessageBox::NoButton)
        return box.defaultButton;
    for (QMessageBox::StandardButton button : {QMessageBox::Ok, QMessageBox::Yes})
        if (box.buttons.testFlag(button))
            return button;
    return QMessageBox::NoButton;
}
