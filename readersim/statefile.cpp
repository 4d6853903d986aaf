#include "readersim/statefile.h"

#include "readersim/text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <unistd.h>

namespace velconsim {

namespace {

constexpr std::string_view kHeader = "velconsim-state 1";

// Every byte of text into a new file (or one emptied), however many writes that takes; false
// with errno set when the file cannot be made, written or closed.
bool writeWhole(const std::string& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    while (!text.empty()) {
        const ssize_t done = ::write(fd, text.data(), text.size());
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            const int why = done < 0 ? errno : EIO;
            ::close(fd);
            errno = why;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(done));
    }
    return ::close(fd) == 0;
}

} // namespace

std::string formatState(const std::vector<StoredReader>& readers) {
    std::string out = "# Permanent memory of the simulated readers, in the scenario's order.\n"
                      "# Written by the reader simulator at WriteCfg, SetLUID and "
                      "ResetFactoryDflts.\n";
    out += kHeader;
    out += '\n';
    for (size_t i = 0; i < readers.size(); ++i) {
        const StoredReader& r = readers[i];
        out += "\nreader ";
        out += r.kind == ReaderKind::Usb ? "usb" : "rs232 " + std::to_string(r.port);
        // A reader known by its position needs no serial line.
        if (r.serial != std::to_string(i))
            out += "\nserial " + r.serial;
        out += "\naddress " + std::to_string(r.address) + '\n';
        for (int i = 0; i < kRecordCount; ++i) {
            out += kRecordNames[i];
            for (const int16_t v : r.memory[i])
                out += ' ' + std::to_string(v);
            out += '\n';
        }
    }
    return out;
}

std::optional<std::vector<StoredReader>> parseState(std::string_view text, std::string& error) {
    std::vector<StoredReader> readers;
    std::vector<unsigned> given; // per reader: bit i = record i, bit 9 = address
    std::vector<bool> serialGiven;
    bool header = false;
    int lineNo = 0;
    const auto bad = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    for (const auto line : splitLines(text)) {
        ++lineNo;
        const auto w = splitWords(line);
        if (w.empty())
            continue;
        if (!header) {
            if (w.size() != 2 || w[0] != "velconsim-state" || w[1] != "1")
                return bad("not a simulator state file (no 'velconsim-state 1')");
            header = true;
            continue;
        }
        if (w[0] == "reader") {
            StoredReader r;
            if (w.size() == 2 && w[1] == "usb") {
                r.kind = ReaderKind::Usb;
            } else if (w.size() == 3 && w[1] == "rs232" && parseInteger(w[2], 1, 255)) {
                r.kind = ReaderKind::Rs232;
                r.port = static_cast<int>(*parseInteger(w[2], 1, 255));
            } else {
                return bad("bad reader line");
            }
            // Without a serial line a reader is known by its place in the file.
            r.serial = std::to_string(readers.size());
            readers.push_back(r);
            given.push_back(0);
            serialGiven.push_back(false);
            continue;
        }
        if (readers.empty())
            return bad("'" + std::string(w[0]) + "' before the first reader");
        StoredReader& r = readers.back();
        if (w[0] == "serial") {
            if (w.size() != 2)
                return bad("bad serial");
            if (serialGiven.back())
                return bad("the serial is given twice for this reader");
            r.serial = std::string(w[1]);
            serialGiven.back() = true;
            continue;
        }
        if (w[0] == "address") {
            const auto v = w.size() == 2 ? parseInteger(w[1], 0, 127) : std::nullopt;
            if (!v)
                return bad("bad address");
            if (given.back() & (1u << kRecordCount))
                return bad("the address is given twice for this reader");
            r.address = static_cast<int>(*v);
            given.back() |= 1u << kRecordCount;
            continue;
        }
        const auto id = recordByName(w[0]);
        if (!id || w.size() != 9)
            return bad("bad line '" + std::string(line) + "'");
        Record rec{};
        for (size_t i = 0; i < rec.size(); ++i) {
            const auto v = parseField(w[i + 1]);
            if (!v)
                return bad("bad record field '" + std::string(w[i + 1]) + "'");
            rec[i] = *v;
        }
        // Two values for one record: which one the reader held cannot be told.
        if (given.back() & (1u << static_cast<int>(*id)))
            return bad("'" + std::string(w[0]) + "' is given twice for this reader");
        r.memory[static_cast<int>(*id)] = rec;
        given.back() |= 1u << static_cast<int>(*id);
    }
    if (!header)
        return bad("empty");
    std::set<std::string> serials;
    for (size_t i = 0; i < readers.size(); ++i) {
        if (given[i] != (1u << (kRecordCount + 1)) - 1) {
            error = "reader " + std::to_string(i) + " lacks its address or a record";
            return std::nullopt;
        }
        // Two sections for one reader: which one it holds cannot be told.
        if (!serials.insert(readers[i].serial).second) {
            error = "two readers with the serial " + readers[i].serial;
            return std::nullopt;
        }
    }
    return readers;
}

StateFileLock::StateFileLock(const std::string& statePath) {
    const auto slash = statePath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : statePath.substr(0, slash + 1);
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int result = fd_ < 0 ? -1 : ::flock(fd_, LOCK_EX);
    while (result != 0 && fd_ >= 0 && errno == EINTR)
        result = ::flock(fd_, LOCK_EX);
    if (result == 0)
        return;
    error_ = "cannot lock the folder of " + statePath + ": " + std::strerror(errno);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

StateFileLock::~StateFileLock() {
    if (fd_ >= 0)
        ::close(fd_); // closing releases the lock
}

bool writeStateFile(const std::string& path, const std::vector<StoredReader>& readers,
                    std::string& written, std::string& error) {
    written = formatState(readers);
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    if (!writeWhole(temp, written)) {
        error = "cannot write " + temp + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temp + " to " + path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace velconsim
