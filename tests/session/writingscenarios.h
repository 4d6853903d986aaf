// What the writing tests share: a USB reader with plain values, and the Set calls a write
// sent.
#pragma once

#include "support/simulator.h"

#include <QStringList>

inline QString plainReader(int address = 0, int version = 0x0561) {
    using R = SimulatorFixture;
    return R::usbReader(address, version,
                        R::record("IDDispParms", {0, 40, 0, 0, 0, 0, 0, 0}) +
                            R::record("LEDCtrl", {0, 0, 0, 0, 0, 0, 0, 0}) +
                            R::record("IDDispParms2", {0, 0, 0, 0, 0, 0, 0, 0}) +
                            R::record("IDDispParms3", {0, 0, 0, 0, 0, 0, 0, 0}) +
                            R::record("Flags2", {0, 0, 0, 0, 0, 0, 0, 0}) +
                            R::record("Flags3", {0, 0, 0, 0, 0, 0, 0, 0}) +
                            R::record("IDBitCnts", {1, 1, 16, 26, 0, 0, 0, 0}) +
                            R::record("Flags", {0, 0, 0, 1, 0, 0, 0, 0}) +
                            R::record("TimeParms", {50, 900, 2000, 4, 4, 0, 0, 0}));
}

inline QStringList setCalls(const SimulatorFixture& sim) {
    QStringList result;
    for (const QString& call : sim.calls())
        if (call.startsWith(QStringLiteral("Set")) && !call.startsWith(QStringLiteral("SetActDev")))
            result << call;
    return result;
}
