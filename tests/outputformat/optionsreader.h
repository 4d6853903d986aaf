// What the tests of the output options share: a reader whose every option box can be
// clicked, and the controls each box switches, as a data table.
#pragma once

#include "support/simulator.h"

#include <QStringList>
#include <QtTest>

#include <array>
#include <cstdint>

// Strip facility code, send facility code and the delimiter all ticked, so that every box
// of the dependent-controls table can be clicked.
inline QString optionsReader(int version = 0x0561, const QString& flags = "0 0 1 1 1 0 0 0") {
    std::array<int16_t, 8> values{};
    const QStringList numbers = flags.split(u' ');
    for (int i = 0; i < 8; ++i)
        values[static_cast<std::size_t>(i)] = static_cast<int16_t>(numbers[i].toInt());
    using R = SimulatorFixture;
    return R::usbReader(0, version,
                        R::record("Flags", values) +
                            R::record("IDDispParms2", {1, 4, 0, 0, 0, 0, 0, 0}) +
                            R::record("IDDispParms3", {1, 30, 0, 0, 0, 0, 0, 0}) +
                            R::record("IDBitCnts", {1, 1, 16, 26, 0, 0, 0, 0}) +
                            R::record("TimeParms", {0, 1000, 0, 0, 0, 0, 0, 0}));
}

// Columns box, controls and enabledWhenTicked: whether the controls are enabled while the
// box is ticked.
inline void addDependentControlRows() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<bool>("enabledWhenTicked");
    QTest::newRow("bFrcBitCntEx") << "bFrcBitCntEx" << QStringList{"iTotalBitCnt"} << true;
    QTest::newRow("bNoUseELChar") << "bNoUseELChar" << QStringList{"Combo2"} << false;
    QTest::newRow("bSndFac") << "bSndFac" << QStringList{"bUseDelFac2Id"} << true;
    QTest::newRow("bSndOnRx") << "bSndOnRx" << QStringList{"iIDLockOutTm"} << false;
    QTest::newRow("bStripFac") << "bStripFac" << QStringList{"iIDBitCnt", "bSndFac"} << true;
    QTest::newRow("bUseDelFac2Id") << "bUseDelFac2Id" << QStringList{"Combo1"} << true;
    QTest::newRow("bFixLenDsp") << "bFixLenDsp" << QStringList{"iIDDispLen", "iFACDispLen"} << true;
}
