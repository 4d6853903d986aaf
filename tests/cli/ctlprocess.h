// tormelinctl started as a technician's script starts it, against the fixture's simulated
// readers: in the fixture's folder, with no display at all, and its run lock, backups and
// settings in that folder.
#pragma once

#include "support/simulator.h"

#include <QProcess>

inline void prepareCtl(QProcess& process, const SimulatorFixture& sim, const QString& faults) {
    QProcessEnvironment env = sim.processEnvironment(faults);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert("TORMELIN_LOCK_FILE", sim.dir() + "/tormelin.lock");
    env.insert("XDG_DATA_HOME", sim.dir() + "/data");
    env.insert("XDG_CONFIG_HOME", sim.dir() + "/config");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(sim.dir());
}
