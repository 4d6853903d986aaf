// velconsim-probe: calls the reader library's functions in the order given on the command
// line, one argument per call ("USBConnect", "SetFlags 1 0 0 0 0 0 0 0", "SetActDev 1"),
// and prints one line per call: the call, " -> ", its result, and for calls that fill
// memory " : " and what they filled. "VelconSim_Reset" and "VelconSim_LoadError" call the
// control functions. Exit status 0, or 2 for an unknown or malformed call.
#include "reader/velconapi.h"
#include "readersim/velconsim.h"

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Args = std::vector<int>;
// Runs a call; returns its result and appends what it filled to `out`.
using Call = std::function<long(const Args&, std::string& out)>;

struct Entry {
    size_t argCount;
    Call call;
};

std::string recordText(const VelconRecord* r) {
    std::string s;
    for (int i = 0; i < 8; ++i)
        s += (i ? " " : "") + std::to_string(r[i]);
    return s;
}

Entry getter(int16_t (*f)(VelconRecord*)) {
    return {0, [f](const Args&, std::string& out) {
                VelconRecord r[8] = {};
                const long result = f(r);
                out = recordText(r);
                return result;
            }};
}

Entry setter(int16_t (*f)(VelconRecord*)) {
    return {8, [f](const Args& a, std::string&) {
                VelconRecord r[8];
                for (int i = 0; i < 8; ++i)
                    r[i] = static_cast<int16_t>(a[i]);
                return static_cast<long>(f(r));
            }};
}

Entry plain(int16_t (*f)()) {
    return {0, [f](const Args&, std::string&) { return static_cast<long>(f()); }};
}

Entry connector(int16_t (*f)(int32_t*)) {
    return {0, [f](const Args&, std::string& out) {
                int32_t version = -1;
                const long result = f(&version);
                out = std::to_string(version);
                return result;
            }};
}

std::map<std::string, Entry> table() {
    std::map<std::string, Entry> t;
    t["USBConnect"] = connector(USBConnect);
    t["ComConnect"] = connector(ComConnect);
    t["ComConnectPort"] = {1, [](const Args& a, std::string& out) {
                               int32_t version = -1;
                               const long result =
                                   ComConnectPort(static_cast<int16_t>(a[0]), &version);
                               out = std::to_string(version);
                               return result;
                           }};
    t["USBDisconnect"] = plain(USBDisconnect);
    t["ComDisconnect"] = plain(ComDisconnect);
    t["SetDevTypeSrch"] = {1, [](const Args& a, std::string&) {
                               return static_cast<long>(SetDevTypeSrch(static_cast<int16_t>(a[0])));
                           }};
    t["SetComSrchRange"] = {2, [](const Args& a, std::string&) {
                                return static_cast<long>(SetComSrchRange(
                                    static_cast<int16_t>(a[0]), static_cast<int16_t>(a[1])));
                            }};
    t["rf_GetDevType"] = plain(rf_GetDevType);
    t["GetDevName"] = {0, [](const Args&, std::string& out) {
                           char name[19] = "COMxxxxxxxxxxxxxxx";
                           const long result = GetDevName(name);
                           out = name;
                           return result;
                       }};
    t["GetDevCnt"] = plain(GetDevCnt);
    t["GetActDev"] = plain(GetActDev);
    t["SetActDev"] = {1, [](const Args& a, std::string&) {
                          return static_cast<long>(SetActDev(static_cast<int16_t>(a[0])));
                      }};
    t["GetLUID"] = plain(GetLUID);
    t["SetLUID"] = {1, [](const Args& a, std::string&) {
                        return static_cast<long>(SetLUID(static_cast<int16_t>(a[0])));
                    }};
    t["GetDID"] = plain(GetDID);
    t["ReadCfg"] = plain(ReadCfg);
    t["WriteCfg"] = plain(WriteCfg);
    t["ResetFactoryDflts"] = plain(ResetFactoryDflts);
    t["GetFlags"] = getter(GetFlags);
    t["GetFlags2"] = getter(GetFlags2);
    t["GetFlags3"] = getter(GetFlags3);
    t["GetIDBitCnts"] = getter(GetIDBitCnts);
    t["GetIDDispParms"] = getter(GetIDDispParms);
    t["GetIDDispParms2"] = getter(GetIDDispParms2);
    t["GetIDDispParms3"] = getter(GetIDDispParms3);
    t["GetTimeParms"] = getter(GetTimeParms);
    t["GetLEDCtrl"] = getter(GetLEDCtrl);
    t["SetFlags"] = setter(SetFlags);
    t["SetFlags2"] = setter(SetFlags2);
    t["SetFlags3"] = setter(SetFlags3);
    t["SetIDBitCnts"] = setter(SetIDBitCnts);
    t["SetIDDispParms"] = setter(SetIDDispParms);
    t["SetIDDispParms2"] = setter(SetIDDispParms2);
    t["SetIDDispParms3"] = setter(SetIDDispParms3);
    t["SetTimeParms"] = setter(SetTimeParms);
    t["SetLEDCtrl"] = setter(SetLEDCtrl);
    t["GetLibVersion"] = {0, [](const Args&, std::string& out) {
                              int16_t v[3] = {-1, -1, -1};
                              const long result = GetLibVersion(&v[0], &v[1], &v[2]);
                              out = std::to_string(v[0]) + " " + std::to_string(v[1]) + " " +
                                    std::to_string(v[2]);
                              return result;
                          }};
    t["GetLastLibErr"] = {
        0, [](const Args&, std::string&) { return static_cast<long>(GetLastLibErr()); }};
    t["GetActiveID"] = {0, [](const Args&, std::string& out) {
                            uint8_t id[8] = {};
                            const long result = GetActiveID(id, 8);
                            char hex[3];
                            for (int i = 7; i >= 0; --i) {
                                std::snprintf(hex, sizeof hex, "%02X", id[i]);
                                out += std::string(i < 7 ? " " : "") + hex;
                            }
                            return result;
                        }};
    t["VelconSim_Reset"] = {
        0, [](const Args&, std::string&) { return static_cast<long>(VelconSim_Reset()); }};
    t["VelconSim_LoadError"] = {0, [](const Args&, std::string& out) {
                                    out = VelconSim_LoadError();
                                    return 1L;
                                }};
    return t;
}

} // namespace

int main(int argc, char** argv) {
    const auto calls = table();
    for (int i = 1; i < argc; ++i) {
        std::istringstream words(argv[i]);
        std::string name;
        words >> name;
        Args args;
        for (std::string w; words >> w;) {
            try {
                args.push_back(std::stoi(w, nullptr, 0));
            } catch (...) {
                std::fprintf(stderr, "velconsim-probe: bad number '%s' in '%s'\n", w.c_str(),
                             argv[i]);
                return 2;
            }
        }
        const auto entry = calls.find(name);
        if (entry == calls.end() || entry->second.argCount != args.size()) {
            std::fprintf(stderr, "velconsim-probe: unknown call or wrong arguments: '%s'\n",
                         argv[i]);
            return 2;
        }
        std::string out;
        const long result = entry->second.call(args, out);
        std::printf("%s -> %ld%s%s\n", argv[i], result, out.empty() ? "" : " : ", out.c_str());
    }
    return 0;
}
