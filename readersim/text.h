// Small helpers for the simulator's line-based text files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velconsim {

// The words of one line, with everything from '#' on removed.
std::vector<std::string_view> splitWords(std::string_view line);

// Splits text into lines (LF or CR LF).
std::vector<std::string_view> splitLines(std::string_view text);

// A whole word as an integer: decimal with an optional sign, or hexadecimal with "0x".
// Empty when the word is not such a number or lies outside [min, max].
std::optional<long long> parseInteger(std::string_view word, long long min, long long max);

// A 16-bit record field: -32768..32767, or a hexadecimal bit pattern 0x0000..0xFFFF.
std::optional<int16_t> parseField(std::string_view word);

// A 32-bit error code: a signed decimal, or a hexadecimal bit pattern up to 0xFFFFFFFF.
std::optional<int32_t> parseCode(std::string_view word);

bool readFile(const std::string& path, std::string& contents);

} // namespace velconsim
