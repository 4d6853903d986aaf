#pragma once

#include "ui_frmabout.h"

#include <QDialog>
#include <QString>

#include <functional>

// The About box: product title, version, the maker's web address, and System Info.
class FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget* parent = nullptr);

    // Where System Info sends its message (the program's message boxes).
    void setMessageSink(std::function<void(const QString&)> sink) {
        messageSink_ = std::move(sink);
    }

    // What System Info says first: that the reader library's calls are being recorded, and
    // where; empty when they are not.
    void setRecordingNote(const QString& note) { recordingNote_ = note; }

    Ui::frmAbout ui;

public slots:
    // Says when a recording of the reader library's calls is being made; then starts the
    // system information program, detached; where there is none, or it cannot be started,
    // says that the information is unavailable.
    void StartSysInfo();

private:
    void Load();
    // The system information program System Info starts: the first of the desktops'
    // well-known ones on the PATH, those of the running desktop (XDG_CURRENT_DESKTOP) and
    // the desktop-neutral ones first; empty when there is none.
    static QString systemInfoProgram();

    std::function<void(const QString&)> messageSink_;
    QString recordingNote_;
};
