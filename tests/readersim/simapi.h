// The reader library bound the way the program binds it: loaded by file name at run time and
// every function resolved by name.
#pragma once

#include "reader/velconapi.h"
#include "readersim/velconsim.h"

#include <QString>
#include <QStringList>

#include <array>

// clang-format off
#define VELCONSIM_READER_FUNCTIONS(X) \
    X(USBConnect)                     \
    X(ComConnect)                     \
    X(ComConnectPort)                 \
    X(USBDisconnect)                  \
    X(ComDisconnect)                  \
    X(SetDevTypeSrch)                 \
    X(SetComSrchRange)                \
    X(rf_GetDevType)                  \
    X(GetDevName)                     \
    X(GetDevCnt)                      \
    X(GetActDev)                      \
    X(SetActDev)                      \
    X(GetLUID)                        \
    X(SetLUID)                        \
    X(GetDID)                         \
    X(ReadCfg)                        \
    X(WriteCfg)                       \
    X(ResetFactoryDflts)              \
    X(GetFlags)                       \
    X(GetFlags2)                      \
    X(GetFlags3)                      \
    X(GetIDBitCnts)                   \
    X(GetIDDispParms)                 \
    X(GetIDDispParms2)                \
    X(GetIDDispParms3)                \
    X(GetTimeParms)                   \
    X(GetLEDCtrl)                     \
    X(SetFlags)                       \
    X(SetFlags2)                      \
    X(SetFlags3)                      \
    X(SetIDBitCnts)                   \
    X(SetIDDispParms)                 \
    X(SetIDDispParms2)                \
    X(SetIDDispParms3)                \
    X(SetTimeParms)                   \
    X(SetLEDCtrl)                     \
    X(GetLibVersion)                  \
    X(GetLastLibErr)                  \
    X(GetActiveID)

#define VELCONSIM_CONTROL_FUNCTIONS(X) \
    X(VelconSim_Reset)                 \
    X(VelconSim_LoadError)             \
    X(VelconSim_SetFaults)             \
    X(VelconSim_PresentCard)
// clang-format on

using Rec = std::array<int16_t, 8>;
using RecordFunction = int16_t (*)(VelconRecord*);

struct SimApi {
#define VELCONSIM_MEMBER(name) decltype(&::name) name = nullptr;
    VELCONSIM_READER_FUNCTIONS(VELCONSIM_MEMBER)
    VELCONSIM_CONTROL_FUNCTIONS(VELCONSIM_MEMBER)
#undef VELCONSIM_MEMBER

    // "Get" or "Set" and a record name: GetFlags, SetLEDCtrl ...
    RecordFunction recordFunction(const QString& name) const;
    // Calls any reader function with valid arguments (buffers, index 0, port 1, a record of
    // zeros); returns its result.
    int32_t callWithValidArguments(const QString& name) const;
};

// Loads TORMELIN_BIN_DIR/libVelconAPI.so; a missing library or function stops the test run.
const SimApi& api();
QStringList readerFunctionNames();
QStringList controlFunctionNames();
