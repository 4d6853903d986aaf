// Recordings of a program's calls into the reader library (the binding writes them, see
// README.md) and their playback: each call of the program is answered from the recording.
#pragma once

#include "reader/libraryfunctions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velconsim {

struct RecordedCall {
    const velconapi::LibraryFunction* function = nullptr;
    // The call as the call log writes it: the function and its inputs, "SetActDev 1".
    std::string key;
    // Each output in the order of the function's parameters: a number, a record's eight
    // numbers or a buffer's bytes.
    std::vector<std::vector<int64_t>> outputs;
    int32_t result = 0;
};

// The calls of a recording, in order. On error, nothing and "source:line: reason" in error.
std::optional<std::vector<RecordedCall>>
parseRecording(std::string_view text, const std::string& source, std::string& error);

// Plays a recording back. Strict: each call must be the recording's next one. Lenient: a call
// found among the next kLenientWindow recorded calls is answered from there, skipping those
// before it, and a read-only call the recording lacks is answered by the scenario.
class Replay {
public:
    static constexpr size_t kLenientWindow = 16;

    Replay(std::vector<RecordedCall> calls, bool lenient)
        : calls_(std::move(calls)), lenient_(lenient) {}

    struct Answer {
        const RecordedCall* recorded = nullptr; // answered from the recording
        bool byScenario = false;                // answered by the scenario (lenient)
        // Neither: the replay has diverged; the line to report when it diverged at this call.
        std::string divergence;
    };
    // key: the call as the call log writes it.
    Answer answer(std::string_view function, std::string_view key);

private:
    std::vector<RecordedCall> calls_;
    bool lenient_ = false;
    size_t next_ = 0;
    long long made_ = 0;
    bool diverged_ = false;
};

} // namespace velconsim
