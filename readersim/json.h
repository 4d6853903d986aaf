// A small reader of JSON text, enough for the lines of a recording: objects, arrays, strings,
// numbers (kept as their text), true, false and null.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velconsim {

struct Json {
    enum class Type { Null, Boolean, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    std::string text;                     // a number as written, or a string's characters (UTF-8)
    std::vector<Json> items;              // an array's items, or an object's member values
    std::vector<std::string> memberNames; // an object's member names, in the order written

    // The member of an object with this name, or nothing.
    const Json* member(std::string_view name) const;
    // A number without fraction or exponent within [min, max].
    std::optional<long long> integer(long long min, long long max) const;
};

// One JSON value filling the whole text (blanks around it allowed). Nesting deeper than
// 32 levels is refused. On error, nothing and the reason in error.
std::optional<Json> parseJson(std::string_view text, std::string& error);

} // namespace velconsim
