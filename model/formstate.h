#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// Form-level state of the main window that the rooms share.
struct FormState {
    // From start-up until the first Read of a reader has finished; change detection stays
    // inactive meanwhile.
    bool beforeFirstRead = true;
    // The last list position the keystroke code lookup examines.
    qint16 lastCodeIndex = 0;
    // The first record the last copy of the reader's records into the form could not
    // fetch ("IDDispParms"), empty when it fetched them all. Its fields show zeros, not
    // what the reader holds, so the form must not be written until a Read succeeds.
    QString unreadRecord;
    // The address of the reader with each index, as the last listing found them: the first
    // 16 readers are tracked.
    static constexpr int kTrackedReaders = 16;
    std::array<qint16, kTrackedReaders> readerAddresses{};
};
