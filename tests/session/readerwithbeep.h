// The reader the change detection tests start from: the beep ticked, and time parameters
// with a hold time of 900 and a lock-out time of 2000.
#pragma once

#include "support/simulator.h"

inline QString readerWithBeep(int address = 0) {
    using R = SimulatorFixture;
    return R::usbReader(address, 0x0561,
                        R::record("Flags2", {0, 0, 0, 0, 0, 1, 0, 0}) +
                            R::record("TimeParms", {50, 900, 2000, 4, 4, 0, 0, 3}));
}
