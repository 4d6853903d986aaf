// The exported functions: the reader library's interface and the simulator's control
// functions. Every call is serialised and the simulator loads itself on the first one.
#pragma GCC visibility push(default)
#include "reader/velconapi.h"
#pragma GCC visibility pop
#include "readersim/velconsim.h"

#include "readersim/simulator.h"

#include <mutex>
#include <string>

using velconsim::Outcome;
using velconsim::RecordId;
using velconsim::Simulator;

namespace {

std::mutex& lock() {
    static std::mutex m;
    return m;
}

Simulator& simulator() {
    static Simulator s;
    return s;
}

// One reader function: name and input arguments for the call log, and what it does.
// clearsError: a success clears the last error (connections and ReadCfg).
// outputs: where the call writes, in the order of its parameters (a played-back recording
// writes its outputs there).
template <typename Body>
int16_t run(const char* name, const std::string& args, bool clearsError, Body body,
            const Simulator::Outputs& outputs = {}) {
    const std::lock_guard guard(lock());
    Simulator& s = simulator();
    s.ensureLoaded();
    return s.call(
        name, args, clearsError, [&] { return body(s); }, outputs);
}

template <typename Body> int16_t run(const char* name, Body body) {
    return run(name, std::string(), false, body);
}

std::string numbers(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values)
        out += ' ' + std::to_string(v);
    return out;
}

std::string recordArgs(const VelconRecord* record) {
    if (!record)
        return " null";
    std::string out;
    for (int i = 0; i < 8; ++i)
        out += ' ' + std::to_string(record[i]);
    return out;
}

int16_t getRecord(const char* name, RecordId id, VelconRecord* record) {
    return run(name, {}, false, [&](Simulator& s) { return s.getRecord(id, record); }, {record});
}

int16_t setRecord(const char* name, RecordId id, VelconRecord* record) {
    return run(name, recordArgs(record), false,
               [&](Simulator& s) { return s.setRecord(id, record); });
}

} // namespace

extern "C" {

int16_t USBConnect(int32_t* versionWord) {
    return run("USBConnect", {}, true, [&](Simulator& s) { return s.usbConnect(versionWord); },
               {versionWord});
}

int16_t ComConnect(int32_t* versionWord) {
    return run("ComConnect", {}, true, [&](Simulator& s) { return s.comConnect(versionWord); },
               {versionWord});
}

int16_t ComConnectPort(int16_t port, int32_t* versionWord) {
    return run("ComConnectPort", numbers({port}), true,
               [&](Simulator& s) { return s.comConnectPort(port, versionWord); }, {versionWord});
}

int16_t USBDisconnect(void) {
    return run("USBDisconnect", [](Simulator& s) { return s.usbDisconnect(); });
}

int16_t ComDisconnect(void) {
    return run("ComDisconnect", [](Simulator& s) { return s.comDisconnect(); });
}

int16_t SetDevTypeSrch(int16_t deviceType) {
    return run("SetDevTypeSrch", numbers({deviceType}), false,
               [&](Simulator& s) { return s.setDevTypeSrch(deviceType); });
}

int16_t SetComSrchRange(int16_t firstPort, int16_t lastPort) {
    return run("SetComSrchRange", numbers({firstPort, lastPort}), false,
               [&](Simulator& s) { return s.setComSrchRange(firstPort, lastPort); });
}

int16_t rf_GetDevType(void) {
    return run("rf_GetDevType", [](Simulator& s) { return s.devType(); });
}

int16_t GetDevName(char* buffer) {
    return run("GetDevName", {}, false, [&](Simulator& s) { return s.devName(buffer); }, {buffer});
}

int16_t GetDevCnt(void) {
    return run("GetDevCnt", [](Simulator& s) { return s.devCount(); });
}

int16_t GetActDev(void) {
    return run("GetActDev", [](Simulator& s) { return s.activeDevice(); });
}

int16_t SetActDev(int16_t index) {
    return run("SetActDev", numbers({index}), false,
               [&](Simulator& s) { return s.setActiveDevice(index); });
}

int16_t GetLUID(void) {
    return run("GetLUID", [](Simulator& s) { return s.luid(); });
}

int16_t SetLUID(int16_t address) {
    return run("SetLUID", numbers({address}), false,
               [&](Simulator& s) { return s.setLuid(address); });
}

int16_t GetDID(void) {
    return run("GetDID", [](Simulator& s) { return s.did(); });
}

int16_t ReadCfg(void) {
    return run("ReadCfg", {}, true, [](Simulator& s) { return s.readCfg(); });
}

int16_t WriteCfg(void) {
    return run("WriteCfg", [](Simulator& s) { return s.writeCfg(); });
}

int16_t ResetFactoryDflts(void) {
    return run("ResetFactoryDflts", [](Simulator& s) { return s.resetFactoryDefaults(); });
}

int16_t GetFlags(VelconRecord* r) {
    return getRecord("GetFlags", RecordId::Flags, r);
}
int16_t GetFlags2(VelconRecord* r) {
    return getRecord("GetFlags2", RecordId::Flags2, r);
}
int16_t GetFlags3(VelconRecord* r) {
    return getRecord("GetFlags3", RecordId::Flags3, r);
}
int16_t GetIDBitCnts(VelconRecord* r) {
    return getRecord("GetIDBitCnts", RecordId::IDBitCnts, r);
}
int16_t GetIDDispParms(VelconRecord* r) {
    return getRecord("GetIDDispParms", RecordId::IDDispParms, r);
}
int16_t GetIDDispParms2(VelconRecord* r) {
    return getRecord("GetIDDispParms2", RecordId::IDDispParms2, r);
}
int16_t GetIDDispParms3(VelconRecord* r) {
    return getRecord("GetIDDispParms3", RecordId::IDDispParms3, r);
}
int16_t GetTimeParms(VelconRecord* r) {
    return getRecord("GetTimeParms", RecordId::TimeParms, r);
}
int16_t GetLEDCtrl(VelconRecord* r) {
    return getRecord("GetLEDCtrl", RecordId::LEDCtrl, r);
}

int16_t SetFlags(VelconRecord* r) {
    return setRecord("SetFlags", RecordId::Flags, r);
}
int16_t SetFlags2(VelconRecord* r) {
    return setRecord("SetFlags2", RecordId::Flags2, r);
}
int16_t SetFlags3(VelconRecord* r) {
    return setRecord("SetFlags3", RecordId::Flags3, r);
}
int16_t SetIDBitCnts(VelconRecord* r) {
    return setRecord("SetIDBitCnts", RecordId::IDBitCnts, r);
}
int16_t SetIDDispParms(VelconRecord* r) {
    return setRecord("SetIDDispParms", RecordId::IDDispParms, r);
}
int16_t SetIDDispParms2(VelconRecord* r) {
    return setRecord("SetIDDispParms2", RecordId::IDDispParms2, r);
}
int16_t SetIDDispParms3(VelconRecord* r) {
    return setRecord("SetIDDispParms3", RecordId::IDDispParms3, r);
}
int16_t SetTimeParms(VelconRecord* r) {
    return setRecord("SetTimeParms", RecordId::TimeParms, r);
}
int16_t SetLEDCtrl(VelconRecord* r) {
    return setRecord("SetLEDCtrl", RecordId::LEDCtrl, r);
}

int16_t GetLibVersion(int16_t* major, int16_t* minor, int16_t* revision) {
    return run("GetLibVersion", {}, false,
               [&](Simulator& s) { return s.libraryVersion(major, minor, revision); },
               {major, minor, revision});
}

int32_t GetLastLibErr(void) {
    const std::lock_guard guard(lock());
    Simulator& s = simulator();
    s.ensureLoaded();
    return s.lastErrorCall();
}

int16_t GetActiveID(uint8_t* idBytes, int16_t size) {
    return run("GetActiveID", numbers({size}), false,
               [&](Simulator& s) { return s.activeId(idBytes, size); }, {idBytes});
}

int VelconSim_Reset(void) {
    const std::lock_guard guard(lock());
    return simulator().load() ? 1 : 0;
}

const char* VelconSim_LoadError(void) {
    const std::lock_guard guard(lock());
    Simulator& s = simulator();
    s.ensureLoaded();
    return s.loadError().c_str();
}

int VelconSim_SetFaults(const char* faultList) {
    const std::lock_guard guard(lock());
    Simulator& s = simulator();
    s.ensureLoaded();
    return s.setFaults(faultList ? faultList : "") ? 1 : 0;
}

int VelconSim_PresentCard(int reader, int bitCount, const uint8_t* idBytes) {
    const std::lock_guard guard(lock());
    Simulator& s = simulator();
    s.ensureLoaded();
    return s.presentCard(reader, bitCount, idBytes) ? 1 : 0;
}

} // extern "C"
