#include "readersim/json.h"

#include "readersim/text.h"

#include <cstdint>

namespace velconsim {

namespace {

constexpr int kMaxDepth = 32;

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<Json> document(std::string& error) {
        Json value;
        if (!parseValue(value, 0) || (skipBlanks(), pos_ != text_.size())) {
            if (error_.empty())
                error_ = "unexpected character at column " + std::to_string(pos_ + 1);
            error = error_;
            return std::nullopt;
        }
        return value;
    }

private:
    bool fail(const std::string& why) {
        if (error_.empty())
            error_ = why + " at column " + std::to_string(pos_ + 1);
        return false;
    }
    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\r' || text_[pos_] == '\n'))
            ++pos_;
    }
    bool take(char c) {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool word(std::string_view w) {
        if (text_.substr(pos_, w.size()) != w)
            return fail("unknown word");
        pos_ += w.size();
        return true;
    }

    bool parseValue(Json& value, int depth) {
        if (depth > kMaxDepth)
            return fail("nested too deeply");
        skipBlanks();
        if (pos_ >= text_.size())
            return fail("a value is missing");
        const char c = text_[pos_];
        switch (c) {
        case '{':
            value.type = Json::Type::Object;
            return parseObject(value, depth);
        case '[':
            value.type = Json::Type::Array;
            return parseArray(value, depth);
        case '"':
            value.type = Json::Type::String;
            return parseString(value.text);
        case 't':
            value.type = Json::Type::Boolean;
            value.boolean = true;
            return word("true");
        case 'f':
            value.type = Json::Type::Boolean;
            return word("false");
        case 'n':
            return word("null");
        default:
            value.type = Json::Type::Number;
            return parseNumber(value.text);
        }
    }

    bool parseObject(Json& value, int depth) {
        ++pos_;
        if (take('}'))
            return true;
        do {
            skipBlanks();
            std::string name;
            if (pos_ >= text_.size() || text_[pos_] != '"')
                return fail("a member name is missing");
            if (!parseString(name))
                return false;
            if (!take(':'))
                return fail("':' is missing");
            Json member;
            if (!parseValue(member, depth + 1))
                return false;
            if (value.member(name))
                return fail("member \"" + name + "\" given twice");
            value.memberNames.push_back(std::move(name));
            value.items.push_back(std::move(member));
        } while (take(','));
        return take('}') || fail("'}' is missing");
    }

    bool parseArray(Json& value, int depth) {
        ++pos_;
        if (take(']'))
            return true;
        do {
            Json item;
            if (!parseValue(item, depth + 1))
                return false;
            value.items.push_back(std::move(item));
        } while (take(','));
        return take(']') || fail("']' is missing");
    }

    static void appendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    bool parseString(std::string& out) {
        ++pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < 0x20)
                return fail("a control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size())
                break;
            const char escaped = text_[pos_++];
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                out += escaped;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                const auto code =
                    parseInteger("0x" + std::string(text_.substr(pos_, 4)), 0, 0xFFFF);
                if (!code || text_.substr(pos_, 4).size() != 4 || text_[pos_] == '-' ||
                    text_[pos_] == '+')
                    return fail("a bad \\u escape");
                pos_ += 4;
                appendUtf8(out, uint32_t(*code));
                break;
            }
            default:
                return fail("a bad escape");
            }
        }
        return fail("a string does not end");
    }

    bool parseNumber(std::string& out) {
        const size_t start = pos_;
        const auto digits = [&] {
            const size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
                ++pos_;
            return pos_ > from;
        };
        if (pos_ < text_.size() && text_[pos_] == '-')
            ++pos_;
        if (!digits())
            return fail("unexpected character");
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digits())
                return fail("a bad number");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
                ++pos_;
            if (!digits())
                return fail("a bad number");
        }
        out = std::string(text_.substr(start, pos_ - start));
        return true;
    }

    std::string_view text_;
    size_t pos_ = 0;
    std::string error_;
};

} // namespace

const Json* Json::member(std::string_view name) const {
    if (type != Type::Object)
        return nullptr;
    for (size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == name)
            return &items[i];
    return nullptr;
}

std::optional<long long> Json::integer(long long min, long long max) const {
    if (type != Type::Number || text.find_first_of(".eE") != std::string::npos)
        return std::nullopt;
    return parseInteger(text, min, max);
}

std::optional<Json> parseJson(std::string_view text, std::string& error) {
    return Parser(text).document(error);
}

} // namespace velconsim
