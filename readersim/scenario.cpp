#include "readersim/scenario.h"

#include "readersim/text.h"

#include <set>

namespace velconsim {

Scenario demoScenario() {
    Scenario s;
    s.readers.push_back(ReaderSpec{});
    s.readers.back().serial = "0";
    return s;
}

namespace {

constexpr int kMaxReaders = 64;
constexpr int kMaxPort = 255;

// What one reader section has said so far, to refuse a second statement of the same thing
// and to fill in what was left out when the section ends.
struct Section {
    ReaderSpec reader;
    int line = 0;
    std::set<std::string> seen;
    std::array<bool, kRecordCount> factoryGiven{};
};

class Parser {
public:
    explicit Parser(std::string source) : source_(std::move(source)) {}

    std::optional<Scenario> run(std::string_view text, std::string& error) {
        const auto lines = splitLines(text);
        for (size_t i = 0; i < lines.size(); ++i) {
            line_ = static_cast<int>(i) + 1;
            if (!statement(splitWords(lines[i])))
                break;
        }
        if (error_.empty())
            closeSection();
        if (!error_.empty()) {
            error = error_;
            return std::nullopt;
        }
        return scenario_;
    }

private:
    bool fail(const std::string& why, int line = 0) {
        error_ = source_ + ":" + std::to_string(line ? line : line_) + ": " + why;
        return false;
    }

    bool statement(const std::vector<std::string_view>& w) {
        if (w.empty())
            return true;
        const std::string_view key = w[0];
        if (key == "library")
            return library(w);
        if (key == "reader")
            return reader(w);
        if (key == "fault")
            return fault(w);
        if (!section_)
            return fail("'" + std::string(key) +
                        "' outside a reader section (start one with "
                        "'reader usb' or 'reader rs232')");
        return readerStatement(w);
    }

    bool library(const std::vector<std::string_view>& w) {
        if (librarySeen_)
            return fail("the library version is given twice");
        if (w.size() != 4)
            return fail("'library' needs three numbers: major minor revision");
        for (int i = 0; i < 3; ++i) {
            const auto v = parseInteger(w[i + 1], INT16_MIN, INT16_MAX);
            if (!v)
                return fail("bad library version number '" + std::string(w[i + 1]) + "'");
            scenario_.libraryVersion[i] = static_cast<int16_t>(*v);
        }
        librarySeen_ = true;
        return true;
    }

    bool reader(const std::vector<std::string_view>& w) {
        if (!closeSection())
            return false;
        if (w.size() != 2 || (w[1] != "usb" && w[1] != "rs232"))
            return fail("'reader' needs its type: 'reader usb' or 'reader rs232'");
        if (static_cast<int>(scenario_.readers.size()) >= kMaxReaders)
            return fail("more than " + std::to_string(kMaxReaders) + " readers");
        section_.emplace();
        section_->line = line_;
        section_->reader.kind = w[1] == "usb" ? ReaderKind::Usb : ReaderKind::Rs232;
        return true;
    }

    bool fault(const std::vector<std::string_view>& w) {
        if (!closeSection())
            return false;
        std::string why;
        const auto f = makeFault({w.begin() + 1, w.end()}, why);
        if (!f)
            return fail(why);
        scenario_.faults.push_back(*f);
        return true;
    }

    bool once(const std::string& what) {
        if (!section_->seen.insert(what).second)
            return fail("'" + what + "' is given twice for this reader");
        return true;
    }

    bool readerStatement(const std::vector<std::string_view>& w) {
        ReaderSpec& r = section_->reader;
        const std::string key(w[0]);
        if (key == "port") {
            if (r.kind != ReaderKind::Rs232)
                return fail("a USB reader has no COM port");
            const auto v =
                number(w, 1, kMaxPort, "a COM port number from 1 to " + std::to_string(kMaxPort));
            if (v)
                r.port = static_cast<int>(*v);
            return v && once(key);
        }
        if (key == "serial") {
            if (w.size() != 2)
                return fail("'serial' needs one word");
            r.serial = std::string(w[1]);
            return once(key);
        }
        if (key == "address") {
            const auto v = number(w, 0, 127, "a number from 0 to 127");
            if (v)
                r.address = static_cast<int>(*v);
            return v && once(key);
        }
        if (key == "version") {
            const auto v = number(w, 0, 0xFFFF, "a version word from 0 to 0xFFFF");
            if (v)
                r.version = static_cast<uint16_t>(*v);
            return v && once(key);
        }
        if (key == "card")
            return card(w);
        if (key == "factory") {
            if (w.size() < 2)
                return fail("'factory' needs a record name and eight numbers");
            const auto id = recordByName(w[1]);
            if (!id)
                return fail(unknownRecord(w[1]));
            Record rec{};
            if (!fields({w.begin() + 2, w.end()}, rec))
                return false;
            r.factory[static_cast<int>(*id)] = rec;
            section_->factoryGiven[static_cast<int>(*id)] = true;
            return once("factory " + std::string(w[1]));
        }
        if (const auto id = recordByName(key)) {
            Record rec{};
            if (!fields({w.begin() + 1, w.end()}, rec))
                return false;
            r.memory[static_cast<int>(*id)] = rec;
            return once(key);
        }
        return fail("unknown statement '" + key + "'");
    }

    // The one number after a keyword; fails with "'keyword' needs <what>" otherwise.
    std::optional<long long> number(const std::vector<std::string_view>& w, long long min,
                                    long long max, const std::string& what) {
        const auto v = w.size() == 2 ? parseInteger(w[1], min, max) : std::nullopt;
        if (!v)
            fail("'" + std::string(w[0]) + "' needs " + what);
        return v;
    }

    static std::string unknownRecord(std::string_view name) {
        std::string names;
        for (const auto n : kRecordNames)
            names += (names.empty() ? "" : ", ") + std::string(n);
        return "unknown record '" + std::string(name) + "' (records: " + names + ")";
    }

    bool fields(const std::vector<std::string_view>& w, Record& rec) {
        if (w.size() != rec.size())
            return fail("a record needs eight numbers, " + std::to_string(w.size()) + " given");
        for (size_t i = 0; i < rec.size(); ++i) {
            const auto v = parseField(w[i]);
            if (!v)
                return fail("bad record field '" + std::string(w[i]) +
                            "' (-32768 to 32767, or 0x0000 to 0xFFFF)");
            rec[i] = *v;
        }
        return true;
    }

    bool card(const std::vector<std::string_view>& w) {
        Card c;
        if (w.size() == 2 && w[1] == "none") {
            section_->reader.card = c;
            return once("card");
        }
        const auto bits = w.size() == 10 ? parseInteger(w[1], 1, 64) : std::nullopt;
        if (!bits)
            return fail("'card' needs 'none', or a bit count from 1 to 64 and eight hexadecimal "
                        "bytes, the most significant first");
        c.bits = static_cast<int>(*bits);
        for (int i = 0; i < 8; ++i) {
            const std::string_view byte = w[2 + i];
            const auto v =
                byte.size() == 2 ? parseInteger("0x" + std::string(byte), 0, 255) : std::nullopt;
            if (!v)
                return fail("bad card byte '" + std::string(byte) + "' (two hexadecimal digits)");
            c.bytes[7 - i] = static_cast<uint8_t>(*v);
        }
        section_->reader.card = c;
        return once("card");
    }

    // Ends the reader section being read: checks it and adds the reader.
    bool closeSection() {
        if (!section_)
            return true;
        ReaderSpec r = section_->reader;
        const int line = section_->line;
        if (r.kind == ReaderKind::Rs232) {
            if (r.port == 0)
                return fail("this RS-232 reader has no 'port'", line);
            if (!ports_.insert(r.port).second)
                return fail("a second RS-232 reader on COM" + std::to_string(r.port), line);
        }
        if (r.serial.empty())
            r.serial = std::to_string(scenario_.readers.size());
        if (!serials_.insert(r.serial).second)
            return fail("a second reader with the serial " + r.serial, line);
        // Factory defaults not given are the reader's permanent memory at the start.
        for (int i = 0; i < kRecordCount; ++i) {
            if (!section_->factoryGiven[i])
                r.factory[i] = r.memory[i];
        }
        scenario_.readers.push_back(r);
        section_.reset();
        return true;
    }

    std::string source_;
    std::string error_;
    int line_ = 0;
    bool librarySeen_ = false;
    std::set<int> ports_;
    std::set<std::string> serials_;
    std::optional<Section> section_;
    Scenario scenario_;
};

} // namespace

std::optional<Scenario> parseScenario(std::string_view text, const std::string& source,
                                      std::string& error) {
    Parser parser(source);
    return parser.run(text, error);
}

} // namespace velconsim
