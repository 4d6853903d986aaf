#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The serial port the RS-232 test opens itself (MSComm1): 9600 baud, 8 data bits, no parity,
// 1 stop bit, no flow control, RTS raised.
class SerialLine {
public:
    virtual ~SerialLine() = default;

    // False when the device cannot be opened (missing, held by another program, no right).
    virtual bool open(const QString& device) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Everything received and not yet taken.
    virtual QByteArray readAll() = 0;

    // Runs on every event of the port: data received or an error.
    std::function<void()> onComm;
    // Runs once control is back in the event loop after the line was lost (the other end
    // closed, the device went away); the port is closed by then.
    std::function<void()> onLost;
};
