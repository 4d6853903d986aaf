#pragma once

#include "cardtests/serialline.h"

#include <QObject>

class QSerialPort;

// MSComm1: the window's serial port for the RS-232 test, a QSerialPort named "MSComm1" on
// the window.
class SerialPortLine : public SerialLine {
public:
    explicit SerialPortLine(QObject* window);
    SerialPortLine(const SerialPortLine&) = delete;
    SerialPortLine& operator=(const SerialPortLine&) = delete;

    bool open(const QString& device) override;
    bool isOpen() const override;
    void close() override;
    QByteArray readAll() override;
    QSerialPort* port() const { return port_; }

private:
    void lost();

    QSerialPort* port_;
    // The port is the window's and outlives this: its events, and a close still waiting,
    // end with this object.
    QObject events_;
    bool closingLostLine_ = false;
};
