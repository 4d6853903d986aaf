// Error codes the simulator reports through GetLastLibErr. README.md holds the table.
#pragma once

#include <cstdint>

namespace velconsim {

enum ErrorCode : int32_t {
    kNoError = 0,
    kNotConnected = 0x100001,     // a reader call without a connection
    kOldReaderInSet = 0x100002,   // GetIDDispParms: reader older than 2.1 among several
    kNoDevice = 0x100003,         // no reader where the connection looked for one
    kSearchTypeNotSet = 0x100004, // ComConnect/ComConnectPort without SetDevTypeSrch(1)
    kNoSearchRange = 0x100005,    // ComConnect without SetComSrchRange
    kBadIndex = 0x100006,         // SetActDev with an index outside the device list
    kBadArgument = 0x100007,      // a number outside its range
    kNullPointer = 0x100008,      // a null pointer where the call needs memory
    kConfigNotRead = 0x100009,    // record access or WriteCfg before ReadCfg of the reader
    kStorageFailed = 0x10000A,    // the state file could not be written
    kReplayDiverged = 0x10000B,   // a call other than the recording's next one
    kReplayRefused = 0x10000C,    // VELCONSIM_REPLAY names a recording that cannot be used
};

} // namespace velconsim
