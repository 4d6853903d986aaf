// Fault injection: named reader functions made to fail with a chosen error code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velconsim {

// "Function fails with code from its from-th call on, for count calls (0: for ever)".
struct FaultSpec {
    std::string function;
    int32_t code = 0;
    long from = 1;
    long count = 0;
};

// The names of the reader functions a fault can name (every exported reader function
// except GetLastLibErr, which reports failures and cannot have one).
bool isFaultableFunction(std::string_view name);

// One fault from its fields: function, code, and optionally from and count.
// On error, returns nothing and describes the problem in error.
std::optional<FaultSpec> makeFault(const std::vector<std::string_view>& fields, std::string& error);

// A fault list as VELCONSIM_FAULTS holds it: entries "Function:code[:from[:count]]"
// separated by ';'. Blanks around entries and fields are ignored; empty entries too.
std::optional<std::vector<FaultSpec>> parseFaultList(std::string_view text, std::string& error);

// The installed faults, each counting the calls of its function since it was installed.
class FaultTable {
public:
    void install(const std::vector<FaultSpec>& faults);
    void clear() { faults_.clear(); }
    // Counts a call of the function; the code of the first fault that applies to it.
    std::optional<int32_t> onCall(std::string_view function);

private:
    struct Installed {
        FaultSpec rule;
        long calls = 0;
    };
    std::vector<Installed> faults_;
};

} // namespace velconsim
