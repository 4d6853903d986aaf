// The reader library's C interface (VelconAPI): names, argument and result types.
// Tormelin binds these by name at run time (core/readerlibrary.h); the reader
// simulator (readersim/) exports exactly these functions with C linkage.
#pragma once

#include <cstdint>

// A parameter record travels by address as eight signed 16-bit fields (16 bytes).
using VelconRecord = int16_t;

extern "C" {
int16_t USBConnect(int32_t* versionWord);
int16_t ComConnect(int32_t* versionWord);
int16_t ComConnectPort(int16_t port, int32_t* versionWord);
int16_t USBDisconnect(void);
int16_t ComDisconnect(void);
int16_t SetDevTypeSrch(int16_t deviceType);
int16_t SetComSrchRange(int16_t firstPort, int16_t lastPort);
int16_t rf_GetDevType(void);
// buffer: 18 characters plus a terminating NUL; the result is the COM port number.
int16_t GetDevName(char* buffer);
int16_t GetDevCnt(void);
int16_t GetActDev(void);
int16_t SetActDev(int16_t index);
int16_t GetLUID(void);
int16_t SetLUID(int16_t address);
int16_t GetDID(void);
int16_t ReadCfg(void);
int16_t WriteCfg(void);
int16_t ResetFactoryDflts(void);

int16_t GetFlags(VelconRecord* record);
int16_t GetFlags2(VelconRecord* record);
int16_t GetFlags3(VelconRecord* record);
int16_t GetIDBitCnts(VelconRecord* record);
int16_t GetIDDispParms(VelconRecord* record);
int16_t GetIDDispParms2(VelconRecord* record);
int16_t GetIDDispParms3(VelconRecord* record);
int16_t GetTimeParms(VelconRecord* record);
int16_t GetLEDCtrl(VelconRecord* record);

int16_t SetFlags(VelconRecord* record);
int16_t SetFlags2(VelconRecord* record);
int16_t SetFlags3(VelconRecord* record);
int16_t SetIDBitCnts(VelconRecord* record);
int16_t SetIDDispParms(VelconRecord* record);
int16_t SetIDDispParms2(VelconRecord* record);
int16_t SetIDDispParms3(VelconRecord* record);
int16_t SetTimeParms(VelconRecord* record);
int16_t SetLEDCtrl(VelconRecord* record);

int16_t GetLibVersion(int16_t* major, int16_t* minor, int16_t* revision);
int32_t GetLastLibErr(void);
// idBytes: 8 bytes, little-endian (byte 0 least significant); result: bit count, 0 for none.
int16_t GetActiveID(uint8_t* idBytes, int16_t size);
}
