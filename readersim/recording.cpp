#include "readersim/recording.h"

#include "readersim/json.h"
#include "readersim/text.h"

#include <cstdint>

namespace velconsim {

namespace {

using velconapi::LibraryFunction;
using velconapi::Parameter;
using velconapi::ValueKind;

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A parameter's value from JSON; nothing when it is not of the parameter's kind.
std::optional<std::vector<int64_t>> parameterValue(const Parameter& parameter, const Json& json) {
    std::vector<int64_t> values;
    switch (parameter.kind) {
    case ValueKind::Int16:
    case ValueKind::Int32: {
        const bool wide = parameter.kind == ValueKind::Int32;
        const auto number =
            json.integer(wide ? INT32_MIN : INT16_MIN, wide ? INT32_MAX : INT16_MAX);
        if (!number)
            return std::nullopt;
        values.push_back(*number);
        break;
    }
    case ValueKind::Record:
        if (json.type != Json::Type::Array || json.items.size() != 8)
            return std::nullopt;
        for (const Json& item : json.items) {
            const auto field = item.integer(INT16_MIN, INT16_MAX);
            if (!field)
                return std::nullopt;
            values.push_back(*field);
        }
        break;
    case ValueKind::Bytes:
        if (json.type != Json::Type::String || json.text.size() != size_t(parameter.size) * 2)
            return std::nullopt;
        for (size_t i = 0; i < json.text.size(); i += 2) {
            const int high = hexDigit(json.text[i]);
            const int low = hexDigit(json.text[i + 1]);
            if (high < 0 || low < 0)
                return std::nullopt;
            values.push_back(high * 16 + low);
        }
        break;
    }
    return values;
}

std::string describe(ValueKind kind, int size) {
    switch (kind) {
    case ValueKind::Int16:
        return "a 16-bit number";
    case ValueKind::Int32:
        return "a 32-bit number";
    case ValueKind::Record:
        return "a record of eight 16-bit numbers";
    case ValueKind::Bytes:
        return std::to_string(size) + " bytes in hexadecimal";
    }
    return {};
}

// One call line; on error, nothing and the reason.
std::optional<RecordedCall> parseCall(const Json& line, std::string& reason) {
    if (line.type != Json::Type::Object) {
        reason = "a call line is not a JSON object";
        return std::nullopt;
    }
    const Json* name = line.member("call");
    if (!name || name->type != Json::Type::String) {
        reason = "\"call\" is missing";
        return std::nullopt;
    }
    const LibraryFunction* function = velconapi::libraryFunction(name->text);
    if (!function) {
        reason = "unknown call \"" + name->text + "\"";
        return std::nullopt;
    }
    if (const Json* n = line.member("n"); !n || !n->integer(1, INT64_MAX)) {
        reason = "\"n\" is not a call number";
        return std::nullopt;
    }
    const Json* in = line.member("in");
    const Json* out = line.member("out");
    const Json* ret = line.member("ret");
    if (!in || in->type != Json::Type::Object || !out || out->type != Json::Type::Object) {
        reason = "\"in\" or \"out\" is not an object";
        return std::nullopt;
    }
    RecordedCall call;
    call.function = function;
    call.key = std::string(function->name);
    const auto take = [&](const Json& object, const Parameter& parameter, const char* side,
                          std::vector<int64_t>& values) {
        const Json* given = object.member(parameter.name);
        const auto value = given ? parameterValue(parameter, *given) : std::nullopt;
        if (!value) {
            reason = std::string(side) + "." + std::string(parameter.name) + " is not " +
                     describe(parameter.kind, parameter.size);
            return false;
        }
        values = *value;
        return true;
    };
    for (int i = 0; i < function->inCount; ++i) {
        std::vector<int64_t> values;
        if (!take(*in, function->in[i], "in", values))
            return std::nullopt;
        for (const int64_t v : values)
            call.key += ' ' + std::to_string(v);
    }
    for (int i = 0; i < function->outCount; ++i) {
        std::vector<int64_t> values;
        if (!take(*out, function->out[i], "out", values))
            return std::nullopt;
        call.outputs.push_back(std::move(values));
    }
    const auto result = ret ? ret->integer(function->result32 ? INT32_MIN : INT16_MIN,
                                           function->result32 ? INT32_MAX : INT16_MAX)
                            : std::nullopt;
    if (!result) {
        reason = std::string("\"ret\" is not ") + (function->result32 ? "a 32-bit" : "a 16-bit") +
                 " number";
        return std::nullopt;
    }
    call.result = int32_t(*result);
    return call;
}

} // namespace

std::optional<std::vector<RecordedCall>>
parseRecording(std::string_view text, const std::string& source, std::string& error) {
    const auto refuse = [&](size_t line, const std::string& reason) {
        error = source + ":" + std::to_string(line) + ": " + reason;
        return std::nullopt;
    };
    const std::vector<std::string_view> lines = splitLines(text);
    std::vector<RecordedCall> calls;
    bool header = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t number = i + 1;
        // The end of the file: a last line break leaves an empty line.
        if (lines[i].empty() && i + 1 == lines.size())
            break;
        std::string reason;
        const auto json = parseJson(lines[i], reason);
        if (!json)
            return header ? refuse(number, "cannot read the line: " + reason)
                          : refuse(number, "not a recording (JSON lines): " + reason);
        if (!header) {
            const Json* version = json->member("recording");
            if (json->type != Json::Type::Object || !version)
                return refuse(number, "no recording header");
            if (version->integer(1, 1) != 1)
                return refuse(number,
                              "unknown recording version " +
                                  (version->text.empty() ? "(not a number)" : version->text));
            header = true;
            continue;
        }
        auto call = parseCall(*json, reason);
        if (!call)
            return refuse(number, reason);
        calls.push_back(std::move(*call));
    }
    if (!header)
        return refuse(1, "no recording header");
    return calls;
}

Replay::Answer Replay::answer(std::string_view function, std::string_view key) {
    ++made_;
    Answer answer;
    if (diverged_)
        return answer;
    const size_t window = lenient_ ? kLenientWindow : 1;
    for (size_t i = next_; i < calls_.size() && i < next_ + window; ++i) {
        if (calls_[i].key == key) {
            answer.recorded = &calls_[i];
            next_ = i + 1;
            return answer;
        }
    }
    if (lenient_ && velconapi::isReadOnly(function)) {
        answer.byScenario = true;
        return answer;
    }
    diverged_ = true;
    answer.divergence =
        "replay diverged at call " + std::to_string(made_) + ": expected " +
        (next_ < calls_.size() ? calls_[next_].key : std::string("the end of the recording")) +
        ", got " + std::string(key);
    return answer;
}

} // namespace velconsim
