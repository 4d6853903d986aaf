// Control functions of the reader simulator (libVelconAPI.so). They are not part of the
// reader library's interface: tests and tools use them to steer the simulated readers.
// README.md describes the environment variables, the scenario format and the call log.
#pragma once

#include <cstdint>

#define VELCONSIM_EXPORT __attribute__((visibility("default")))

extern "C" {
// Starts afresh: re-reads VELCONSIM_SCENARIO, VELCONSIM_STATE, VELCONSIM_FAULTS and
// VELCONSIM_CALLLOG, drops the connection and the library's copies, forgets the search
// settings, restarts the fault counters and clears the last error. Returns 1 on success,
// 0 when the scenario or the fault list cannot be used (reason on stderr and in
// VelconSim_LoadError; a bad scenario leaves no readers attached).
VELCONSIM_EXPORT int VelconSim_Reset(void);

// The reason the last load (first call or VelconSim_Reset) failed, "" after a good one.
// The text stays valid until the next load.
VELCONSIM_EXPORT const char* VelconSim_LoadError(void);

// Replaces the faults taken from VELCONSIM_FAULTS with faultList (same syntax), counting calls
// from now on; the scenario's faults and the connection stay. Returns 1, or 0 when faultList is
// malformed (faults unchanged).
VELCONSIM_EXPORT int VelconSim_SetFaults(const char* faultList);

// Makes reader `reader` (0-based, in the scenario's order) report a new last card: bitCount
// 0 to 64 (0: no card) and eight ID bytes, byte 0 least significant. Returns 1, or 0 for a
// bad reader, bit count or a null idBytes with bitCount above 0.
VELCONSIM_EXPORT int VelconSim_PresentCard(int reader, int bitCount, const uint8_t* idBytes);
}
