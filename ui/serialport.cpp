#include "ui/serialport.h"

#include <QSerialPort>

SerialPortLine::SerialPortLine(QObject* window) : port_(new QSerialPort(window)) {
    port_->setObjectName(QStringLiteral("MSComm1"));
    QObject::connect(port_, &QSerialPort::readyRead, &events_, [this] {
        if (onComm)
            onComm();
    });
    QObject::connect(port_, &QSerialPort::errorOccurred, &events_,
                     [this](QSerialPort::SerialPortError error) {
                         if (onComm)
                             onComm();
                         // A line that is gone keeps reporting read errors: without closing the
                         // port the program would spin on them.
                         if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError)
                             lost();
                     });
}

// Port number, then 9600 baud, no parity, 8 data bits, 1 stop bit; the port opens last.
bool SerialPortLine::open(const QString& device) {
    port_->setPortName(device);
    port_->setBaudRate(QSerialPort::Baud9600);
    port_->setParity(QSerialPort::NoParity);
    port_->setDataBits(QSerialPort::Data8);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite))
        return false;
    // Qt sets RTS only on an open port; a pseudo-terminal has no RTS line, so the result is
    // of no interest.
    port_->setRequestToSend(true);
    closingLostLine_ = false;
    return true;
}

bool SerialPortLine::isOpen() const {
    return port_->isOpen();
}

void SerialPortLine::close() {
    port_->close();
}

QByteArray SerialPortLine::readAll() {
    return port_->readAll();
}

// The port is closed once control is back in the event loop: closing it from inside its own
// notification is not safe.
void SerialPortLine::lost() {
    if (closingLostLine_ || !port_->isOpen())
        return;
    closingLostLine_ = true;
    QMetaObject::invokeMethod(
        &events_,
        [this] {
            if (!port_->isOpen())
                return;
            port_->close();
            if (onLost)
                onLost();
        },
        Qt::QueuedConnection);
}
