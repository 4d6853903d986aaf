// Reader scenarios the reading tests share: a USB reader with a value in every field the
// form shows, and an RS-232 reader with the card-removed characters given.
#pragma once

#include "support/simulator.h"

#include <array>
#include <cstdint>

namespace readingscenarios {

using R = SimulatorFixture;

// A USB reader with a value in every field that the form shows.
inline QString richUsbReader(int address = 7, int version = 0x0561) {
    return R::usbReader(address, version,
                        R::record("IDDispParms", {45, 40, 6, 3, 0, 0, 0, 0}) +
                            R::record("LEDCtrl", {1, 1, 0, 0, 0, 0, 0, 0}) +
                            R::record("IDDispParms2", {2, 4, 132, 0, 13, 10, 0, 0}) +
                            R::record("IDDispParms3", {1, 30, 39, 158, 0, 0, 0, 0}) +
                            R::record("Flags2", {0, 1, 2, 1, 1, 1, 0, 0}) +
                            R::record("IDBitCnts", {1, 1, 16, 26, 0, 0, 0, 0}) +
                            R::record("Flags", {1, 0, 1, 1, 0, 0, 1, 0}) +
                            R::record("TimeParms", {50, 900, 2000, 4, 5, 0, 0, 7}) +
                            R::record("Flags3", {1, 1, 1, 1, 0, 1, 0, 0}));
}

inline QString rs232Reader(int port, const std::array<int16_t, 8>& idDisp2) {
    return R::rs232Reader(port, 0, 0x0561,
                          R::record("IDDispParms", {44, 13, 0, 0, 0, 0, 0, 0}) +
                              R::record("IDDispParms2", idDisp2) +
                              R::record("IDDispParms3", {0, 0, 0, 0, 0, 0, 0, 0}));
}

} // namespace readingscenarios
