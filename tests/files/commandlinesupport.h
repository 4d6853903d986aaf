// What the command-line tests share: a USB reader, and the ends of the program recorded.
#pragma once

#include "form/form.h"
#include "support/simulator.h"

#include <QList>

inline QString plainReader() {
    using R = SimulatorFixture;
    return R::usbReader(0, 0x0561,
                        R::record("TimeParms", {50, 900, 2000, 4, 4, 0, 0, 0}) +
                            R::record("Flags", {0, 0, 0, 1, 0, 0, 0, 0}));
}

// Records every end of the program instead of ending the test.
struct Ends {
    QList<int> statuses;
    void watch(Form& form) {
        form.endProgram = [this](int status) { statuses << status; };
    }
};
