// The reader simulator's scenario parser, on any text: it either refuses the text with a
// "source:line: reason" or gives readers that keep the format's limits.
#include "readersim/scenario.h"
#include "fuzz/invariant.h"

#include <set>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto scenario = velconsim::parseScenario(text, "fuzz.txt", error);
    if (!scenario) {
        FUZZ_ASSERT(error.rfind("fuzz.txt:", 0) == 0);
        return 0;
    }
    FUZZ_ASSERT(scenario->readers.size() <= 64);
    std::set<int> ports;
    for (const auto& reader : scenario->readers) {
        FUZZ_ASSERT(reader.address >= 0 && reader.address <= 127);
        if (reader.kind == velconsim::ReaderKind::Rs232) {
            FUZZ_ASSERT(reader.port >= 1 && reader.port <= 255);
            FUZZ_ASSERT(ports.insert(reader.port).second);
        } else {
            FUZZ_ASSERT(reader.port == 0);
        }
        FUZZ_ASSERT(reader.card.bits >= 0 && reader.card.bits <= 64);
    }
    for (const auto& fault : scenario->faults) {
        FUZZ_ASSERT(velconsim::isFaultableFunction(fault.function));
        FUZZ_ASSERT(fault.from >= 1 && fault.count >= 0);
    }
    return 0;
}
