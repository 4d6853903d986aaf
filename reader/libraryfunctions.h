// The reader library's 39 functions as a recording of their calls names them: each
// function's inputs and outputs by parameter name, and the kind of value each holds. The
// binding writes recordings with it and the reader simulator plays them back, so both read
// one list. Plain C++: the simulator has no Qt.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velconapi {

enum class ValueKind {
    Int16,  // a signed 16-bit number
    Int32,  // a signed 32-bit number (the version word)
    Record, // a parameter record: eight signed 16-bit numbers
    Bytes,  // a byte buffer of `size` bytes, written as hexadecimal
};

struct Parameter {
    std::string_view name;
    ValueKind kind = ValueKind::Int16;
    int size = 0; // Bytes: the buffer's length
};

struct LibraryFunction {
    std::string_view name;
    int inCount = 0;
    std::array<Parameter, 2> in{};
    int outCount = 0;
    std::array<Parameter, 3> out{};
    bool result32 = false; // a 32-bit result (GetLastLibErr); others are 16-bit
};

// The name buffer of GetDevName: 18 characters and a terminating NUL.
inline constexpr int kDevNameBufferSize = 19;
inline constexpr int kIdBytes = 8;

namespace detail {
inline constexpr Parameter kRecord{"record", ValueKind::Record};
inline constexpr Parameter kVersionWord{"versionWord", ValueKind::Int32};
constexpr LibraryFunction plain(std::string_view name) {
    return {name};
}
constexpr LibraryFunction oneIn(std::string_view name, Parameter in) {
    return {name, 1, {in}};
}
constexpr LibraryFunction getRecord(std::string_view name) {
    return {name, 0, {}, 1, {kRecord}};
}
constexpr LibraryFunction setRecord(std::string_view name) {
    return {name, 1, {kRecord}};
}
} // namespace detail

inline constexpr std::array<LibraryFunction, 39> kLibraryFunctions = {
    LibraryFunction{"USBConnect", 0, {}, 1, {detail::kVersionWord}},
    LibraryFunction{"ComConnect", 0, {}, 1, {detail::kVersionWord}},
    LibraryFunction{"ComConnectPort", 1, {Parameter{"port"}}, 1, {detail::kVersionWord}},
    detail::plain("USBDisconnect"),
    detail::plain("ComDisconnect"),
    detail::oneIn("SetDevTypeSrch", {"deviceType"}),
    LibraryFunction{"SetComSrchRange", 2, {Parameter{"firstPort"}, Parameter{"lastPort"}}},
    detail::plain("rf_GetDevType"),
    LibraryFunction{
        "GetDevName", 0, {}, 1, {Parameter{"buffer", ValueKind::Bytes, kDevNameBufferSize}}},
    detail::plain("GetDevCnt"),
    detail::plain("GetActDev"),
    detail::oneIn("SetActDev", {"index"}),
    detail::plain("GetLUID"),
    detail::oneIn("SetLUID", {"address"}),
    detail::plain("GetDID"),
    detail::plain("ReadCfg"),
    detail::plain("WriteCfg"),
    detail::plain("ResetFactoryDflts"),
    detail::getRecord("GetFlags"),
    detail::getRecord("GetFlags2"),
    detail::getRecord("GetFlags3"),
    detail::getRecord("GetIDBitCnts"),
    detail::getRecord("GetIDDispParms"),
    detail::getRecord("GetIDDispParms2"),
    detail::getRecord("GetIDDispParms3"),
    detail::getRecord("GetTimeParms"),
    detail::getRecord("GetLEDCtrl"),
    detail::setRecord("SetFlags"),
    detail::setRecord("SetFlags2"),
    detail::setRecord("SetFlags3"),
    detail::setRecord("SetIDBitCnts"),
    detail::setRecord("SetIDDispParms"),
    detail::setRecord("SetIDDispParms2"),
    detail::setRecord("SetIDDispParms3"),
    detail::setRecord("SetTimeParms"),
    detail::setRecord("SetLEDCtrl"),
    LibraryFunction{
        "GetLibVersion", 0, {}, 3, {Parameter{"major"}, Parameter{"minor"}, Parameter{"revision"}}},
    LibraryFunction{"GetLastLibErr", 0, {}, 0, {}, true},
    LibraryFunction{"GetActiveID",
                    1,
                    {Parameter{"size"}},
                    1,
                    {Parameter{"idBytes", ValueKind::Bytes, kIdBytes}}},
};

inline constexpr const LibraryFunction* libraryFunction(std::string_view name) {
    for (const LibraryFunction& function : kLibraryFunctions)
        if (function.name == name)
            return &function;
    return nullptr;
}

// The number of values a parameter's kind holds (a buffer: its bytes).
inline constexpr int valueCount(const Parameter& parameter) {
    switch (parameter.kind) {
    case ValueKind::Record:
        return 8;
    case ValueKind::Bytes:
        return parameter.size;
    default:
        return 1;
    }
}

// A read-only call: the functions whose names begin with "Get" (rf_GetDevType too).
inline constexpr bool isReadOnly(std::string_view name) {
    return name.substr(0, 3) == "Get" || name == "rf_GetDevType";
}

// The call whose card data a recording leaves out unless asked to keep it.
inline constexpr std::string_view kCardCall = "GetActiveID";

} // namespace velconapi
