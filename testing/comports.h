#pragma once

#include <QString>

// COM port numbers as the reader's tools speak of them, mapped to this machine's serial
// device files.
//
// COM n is /dev/ttyS<n-1> unless a mapping names another device for it, looked up in this
// order:
//  1. the environment variable TORMELIN_COM_PORTS: "COM3=/dev/pts/4;COM7=/dev/ttyUSB0";
//  2. the program's settings, group "ComPorts": key "COM3", value "/dev/ttyUSB0".
namespace comports {

// The environment variable that maps COM numbers to devices.
inline const char* environmentVariable() {
    return "TORMELIN_COM_PORTS";
}

// The device file of COM number; empty for numbers below 1, which name no port.
QString device(int number);

} // namespace comports
