#include "readersim/faults.h"

#include "readersim/text.h"

#include <array>

namespace velconsim {

namespace {

constexpr std::array<std::string_view, 38> kFaultableFunctions = {
    "USBConnect",     "ComConnect",      "ComConnectPort",    "USBDisconnect",   "ComDisconnect",
    "SetDevTypeSrch", "SetComSrchRange", "rf_GetDevType",     "GetDevName",      "GetDevCnt",
    "GetActDev",      "SetActDev",       "GetLUID",           "SetLUID",         "GetDID",
    "ReadCfg",        "WriteCfg",        "ResetFactoryDflts", "GetFlags",        "GetFlags2",
    "GetFlags3",      "GetIDBitCnts",    "GetIDDispParms",    "GetIDDispParms2", "GetIDDispParms3",
    "GetTimeParms",   "GetLEDCtrl",      "SetFlags",          "SetFlags2",       "SetFlags3",
    "SetIDBitCnts",   "SetIDDispParms",  "SetIDDispParms2",   "SetIDDispParms3", "SetTimeParms",
    "SetLEDCtrl",     "GetLibVersion",   "GetActiveID"};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool isFaultableFunction(std::string_view name) {
    for (const auto f : kFaultableFunctions) {
        if (f == name)
            return true;
    }
    return false;
}

std::optional<FaultSpec> makeFault(const std::vector<std::string_view>& fields,
                                   std::string& error) {
    if (fields.size() < 2 || fields.size() > 4) {
        error = "a fault needs a function, a code, and optionally the first failing call "
                "and the number of failing calls";
        return std::nullopt;
    }
    FaultSpec fault;
    fault.function = std::string(fields[0]);
    if (fault.function == "GetLastLibErr") {
        error = "GetLastLibErr cannot be made to fail";
        return std::nullopt;
    }
    if (!isFaultableFunction(fault.function)) {
        error = "unknown function '" + fault.function + "'";
        return std::nullopt;
    }
    const auto code = parseCode(fields[1]);
    if (!code) {
        error = "bad error code '" + std::string(fields[1]) + "'";
        return std::nullopt;
    }
    fault.code = *code;
    // Optional fields: the first failing call (1 or more), the count (0 for ever, or more).
    const struct {
        long FaultSpec::*field;
        long min;
        const char* what;
    } counts[] = {{&FaultSpec::from, 1, "first failing call"}, {&FaultSpec::count, 0, "count"}};
    for (size_t i = 2; i < fields.size(); ++i) {
        const auto& c = counts[i - 2];
        const auto v = parseInteger(fields[i], c.min, 1000000000);
        if (!v) {
            error = std::string("bad ") + c.what + " '" + std::string(fields[i]) + "' (" +
                    std::to_string(c.min) + " or more)";
            return std::nullopt;
        }
        fault.*c.field = static_cast<long>(*v);
    }
    return fault;
}

std::optional<std::vector<FaultSpec>> parseFaultList(std::string_view text, std::string& error) {
    std::vector<FaultSpec> faults;
    while (true) {
        const auto semicolon = text.find(';');
        const std::string_view entry = trim(text.substr(0, semicolon));
        if (!entry.empty()) {
            std::vector<std::string_view> fields;
            std::string_view rest = entry;
            while (true) {
                const auto colon = rest.find(':');
                fields.push_back(trim(rest.substr(0, colon)));
                if (colon == std::string_view::npos)
                    break;
                rest.remove_prefix(colon + 1);
            }
            std::string why;
            auto fault = makeFault(fields, why);
            if (!fault) {
                error = "'" + std::string(entry) + "': " + why;
                return std::nullopt;
            }
            faults.push_back(*fault);
        }
        if (semicolon == std::string_view::npos)
            break;
        text.remove_prefix(semicolon + 1);
    }
    return faults;
}

void FaultTable::install(const std::vector<FaultSpec>& faults) {
    for (const auto& f : faults)
        faults_.push_back(Installed{f, 0});
}

std::optional<int32_t> FaultTable::onCall(std::string_view function) {
    std::optional<int32_t> code;
    for (auto& f : faults_) {
        if (f.rule.function != function)
            continue;
        const long call = ++f.calls;
        const bool started = call >= f.rule.from;
        const bool ended = f.rule.count > 0 && call >= f.rule.from + f.rule.count;
        if (started && !ended && !code)
            code = f.rule.code;
    }
    return code;
}

} // namespace velconsim
