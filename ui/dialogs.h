#pragma once

#include <QMessageBox>
#include <QString>

#include <utility>

class QFileDialog;
class QWidget;

// What a message box shows: every box of the program is described by one of these.
struct MessageBoxSpec {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// The one way the program shows message boxes and file dialogs. The window uses the
// real one; tests install a scripted one that records every box and answers from a queue.
class DialogService {
public:
    virtual ~DialogService() = default;

    virtual QMessageBox::StandardButton message(const MessageBoxSpec& box) = 0;
    // The chosen path, or the empty text when the user cancels.
    virtual QString openFileName(const QString& title, const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& filter) = 0;

    // A notice: OK button only, no icon, the application title unless one is given.
    void notice(const QString& text, const QString& title = {});
    // A question: Yes and No, the critical-stop icon, No the default. True for Yes.
    bool askYesNo(const QString& text, const QString& title = {});

    static QString applicationTitle();
};

class QtDialogService : public DialogService {
public:
    explicit QtDialogService(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    QMessageBox::StandardButton message(const MessageBoxSpec& box) override;
    QString openFileName(const QString& title, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& filter) override;

private:
    // dlgCommonDialog: the window's one open-and-save dialog, made when first needed.
    QFileDialog* fileDialog(const QString& title, const QString& filter);
    QString chooseFile(const QString& title, const QString& filter, bool saving);

    QWidget* parent_;
    QFileDialog* dlgCommonDialog_ = nullptr;
};

// For runs with nobody at the screen (the tests of the real program set the environment
// variable TORMELIN_MESSAGE_LOG): every box is appended to the log file as one line, its
// title, a tab and its text, and answered with its default button without being shown.
// Within title and text a line end is written \n, a carriage return \r, a tab \t and a
// backslash \\, so that a text taken from a file never splits its box's line. File dialogs
// are cancelled.
class LoggedDialogService : public DialogService {
public:
    explicit LoggedDialogService(QString logPath) : logPath_(std::move(logPath)) {}

    // The log file named by TORMELIN_MESSAGE_LOG; empty when the boxes are shown.
    static QString configuredLog();

    QMessageBox::StandardButton message(const MessageBoxSpec& box) override;
    QString openFileName(const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&) override { return {}; }

private:
    QString logPath_;
};
