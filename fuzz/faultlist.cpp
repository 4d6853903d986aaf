// The reader simulator's fault list (VELCONSIM_FAULTS), on any text. An accepted list names
// only functions that can fail, and its faults fail exactly the calls they describe.
#include "fuzz/invariant.h"
#include "readersim/faults.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto faults = velconsim::parseFaultList(text, error);
    if (!faults) {
        FUZZ_ASSERT(!error.empty());
        return 0;
    }
    for (const auto& fault : *faults) {
        FUZZ_ASSERT(velconsim::isFaultableFunction(fault.function));
        FUZZ_ASSERT(fault.from >= 1 && fault.from <= 1000000000);
        FUZZ_ASSERT(fault.count >= 0 && fault.count <= 1000000000);
    }
    // A fault alone in its table: call n of its function fails when n lies in its window.
    for (const auto& fault : *faults) {
        velconsim::FaultTable table;
        table.install({fault});
        for (long call = 1; call <= 40; ++call) {
            const bool inWindow =
                call >= fault.from && (fault.count == 0 || call < fault.from + fault.count);
            const auto code = table.onCall(fault.function);
            FUZZ_ASSERT(code.has_value() == inWindow);
            FUZZ_ASSERT(!code || *code == fault.code);
        }
    }
    return 0;
}
