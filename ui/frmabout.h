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

    Ui::frmAbout ui;

public slots:
    // Starts the platform's system information program. This platform has none, so it
    // always reports that the information is unavailable.
    void StartSysInfo();

private:
    void Load();

    std::function<void(const QString&)> messageSink_;
};
