#pragma once

#include <QtGlobal>

#include <array>

// Form-level state of the main window shared by the configuration core.
struct FormState {
    // 1 from start-up until the first Read of a reader has finished; change detection
    // stays inactive meanwhile.
    qint16 FirstLoad = 1;
    // Result of the last comparison of form and reader: true while everything matches.
    bool DeviceUpdated = false;
    // The last list position the keystroke code lookup examines.
    qint16 LastCodeIndex = 0;
    // Position i+1 holds the address of the reader with index i: at most 16 readers.
    std::array<qint16, 17> LuidTable{};
};
