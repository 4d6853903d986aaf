// Another program holding a serial port: opens the port named by its argument as any Qt
// program would, says "held" on its standard output and keeps the port until its standard
// input ends.
#include "support/holduntilinputends.h"

#include <QCoreApplication>
#include <QSerialPort>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: holdport DEVICE\n");
        return 2;
    }
    QSerialPort port;
    port.setPortName(QString::fromLocal8Bit(argv[1]));
    if (!port.open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "holdport: %s\n", qPrintable(port.errorString()));
        return 1;
    }
    return holdUntilInputEnds();
}
