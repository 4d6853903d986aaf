// The reader simulator's recording loader, on any text: it either refuses the text with a
// "source:line: reason" or gives calls of known functions whose outputs have their kinds'
// sizes, and a strict replay of those calls in order answers each one from the recording.
#include "readersim/recording.h"
#include "fuzz/invariant.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto calls = velconsim::parseRecording(text, "fuzz.jsonl", error);
    if (!calls) {
        FUZZ_ASSERT(error.rfind("fuzz.jsonl:", 0) == 0);
        return 0;
    }
    for (const auto& call : *calls) {
        FUZZ_ASSERT(call.function && velconapi::libraryFunction(call.function->name));
        FUZZ_ASSERT(call.outputs.size() == size_t(call.function->outCount));
        for (int i = 0; i < call.function->outCount; ++i)
            FUZZ_ASSERT(call.outputs[i].size() ==
                        size_t(velconapi::valueCount(call.function->out[i])));
    }
    const auto copy = *calls;
    velconsim::Replay replay(std::move(*calls), false);
    for (const auto& call : copy) {
        const auto answer = replay.answer(call.function->name, call.key);
        FUZZ_ASSERT(answer.recorded && answer.recorded->key == call.key);
    }
    FUZZ_ASSERT(!replay.answer("GetDevCnt", "GetDevCnt").divergence.empty());
    return 0;
}
