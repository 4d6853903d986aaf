// The reader simulator's state-file parser, on any text. A state it accepts is written out
// and read back unchanged: the file a store writes is the file a load reads.
#include "readersim/statefile.h"
#include "fuzz/invariant.h"

#include <string>
#include <string_view>

namespace {

bool same(const velconsim::StoredReader& a, const velconsim::StoredReader& b) {
    return a.serial == b.serial && a.kind == b.kind && a.port == b.port && a.address == b.address &&
           a.memory == b.memory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto state = velconsim::parseState(text, error);
    if (!state) {
        FUZZ_ASSERT(!error.empty());
        return 0;
    }
    for (const auto& reader : *state)
        FUZZ_ASSERT(reader.address >= 0 && reader.address <= 127);
    const std::string written = velconsim::formatState(*state);
    const auto again = velconsim::parseState(written, error);
    FUZZ_ASSERT(again && again->size() == state->size());
    for (size_t i = 0; i < state->size(); ++i)
        FUZZ_ASSERT(same((*again)[i], (*state)[i]));
    return 0;
}
