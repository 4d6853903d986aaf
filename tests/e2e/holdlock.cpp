// Another Tormelin run holding the run lock: takes the lock (TORMELIN_LOCK_FILE) as the
// program does, says "held" on its standard output and keeps it until its standard input ends.
#include "session/runlock.h"
#include "support/holduntilinputends.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    RunLock lock;
    if (const QString refusal = lock.take(); !refusal.isEmpty()) {
        std::fprintf(stderr, "holdlock: %s\n", qPrintable(refusal));
        return 1;
    }
    return holdUntilInputEnds();
}
