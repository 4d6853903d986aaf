#pragma once

#include <QString>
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
    // The first record the last copy of the reader's records into the form could not
    // fetch ("IDDispParms"), empty when it fetched them all. Its fields show zeros, not
    // what the reader holds, so the form must not be written until a Read succeeds.
    QString UnreadRecord;
    // Position i+1 holds the address of the reader with index i: at most 16 readers.
    std::array<qint16, 17> LuidTable{};
};
