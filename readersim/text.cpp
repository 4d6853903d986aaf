#include "readersim/text.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velconsim {

std::vector<std::string_view> splitWords(std::string_view line) {
    if (const auto hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos])))
            ++pos;
        const size_t start = pos;
        while (pos < line.size() && !std::isspace(static_cast<unsigned char>(line[pos])))
            ++pos;
        if (pos > start)
            words.push_back(line.substr(start, pos - start));
    }
    return words;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos)
            break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

std::optional<long long> parseInteger(std::string_view word, long long min, long long max) {
    bool negative = false;
    bool sign = false;
    unsigned long long base = 10;
    if (!word.empty() && (word.front() == '-' || word.front() == '+')) {
        negative = word.front() == '-';
        sign = true;
        word.remove_prefix(1);
    }
    if (!sign && word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    if (word.empty())
        return std::nullopt;
    // The largest magnitude the range allows on the number's side of zero. A number past it
    // is refused at the digit that passes it, so no number of digits can overflow.
    using Magnitude = unsigned long long;
    const Magnitude limit = negative ? (min < 0 ? Magnitude(0) - static_cast<Magnitude>(min) : 0)
                                     : (max > 0 ? static_cast<Magnitude>(max) : 0);
    Magnitude magnitude = 0;
    for (const char c : word) {
        Magnitude digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<Magnitude>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<Magnitude>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<Magnitude>(c - 'A' + 10);
        else
            return std::nullopt;
        if (digit > limit || magnitude > (limit - digit) / base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
    }
    // -magnitude, written so that the most negative number does not overflow on the way.
    const long long value = !negative || magnitude == 0
                                ? static_cast<long long>(magnitude)
                                : -static_cast<long long>(magnitude - 1) - 1;
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

namespace {

bool isHex(std::string_view word) {
    return word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
}

} // namespace

std::optional<int16_t> parseField(std::string_view word) {
    if (isHex(word)) {
        const auto v = parseInteger(word, 0, 0xFFFF);
        return v ? std::optional<int16_t>(static_cast<int16_t>(static_cast<uint16_t>(*v)))
                 : std::nullopt;
    }
    const auto v = parseInteger(word, INT16_MIN, INT16_MAX);
    return v ? std::optional<int16_t>(static_cast<int16_t>(*v)) : std::nullopt;
}

std::optional<int32_t> parseCode(std::string_view word) {
    if (isHex(word)) {
        const auto v = parseInteger(word, 0, 0xFFFFFFFFLL);
        return v ? std::optional<int32_t>(static_cast<int32_t>(static_cast<uint32_t>(*v)))
                 : std::nullopt;
    }
    const auto v = parseInteger(word, INT32_MIN, INT32_MAX);
    return v ? std::optional<int32_t>(static_cast<int32_t>(*v)) : std::nullopt;
}

// Plain reads: the streams' locale would be set up (and its pages touched) in every program
// that loads the simulator, for files of a few hundred bytes.
bool readFile(const std::string& path, std::string& contents) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A folder opens as well: it would pass for an empty file.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return false;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    contents = std::move(text);
    return true;
}

} // namespace velconsim
