#pragma once

#include <QString>

// COM port numbers as the reader's tools speak of them, mapped to this machine's serial
// device files.
//
// COM n is /dev/ttyS<n-1> unless a mapping names another device for it, looked up in this
// order:
//  1. the environment variable TORMELIN_COM_PORTS: "COM3=/dev/pts/4;COM7=/dev/ttyUSB0";
//  2. the COM map file, mapFile(), group "ComPorts": key "COM3", value "/dev/ttyUSB0";
//  3. the same group in the program's settings, where the map was kept before it had a
//     file of its own.
// The program only reads the map file, so that a technician's comments in it stay; the
// settings file is written again at every exit.
namespace comports {

// The environment variable that maps COM numbers to devices.
inline const char* environmentVariable() {
    return "TORMELIN_COM_PORTS";
}

// "ComPorts.conf" beside the program's settings file.
QString mapFile();

// The device file of COM number; empty for numbers below 1, which name no port.
QString device(int number);

} // namespace comports
