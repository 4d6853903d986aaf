// For helper programs that stand in for another program holding something (a serial port,
// the run lock): says "held" on the standard output, then keeps it until the standard input
// ends.
#pragma once

#include <cstdio>

inline int holdUntilInputEnds() {
    std::printf("held\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}
