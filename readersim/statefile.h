// The state file: the permanent memory of every simulated reader, kept between processes.
#pragma once

#include "readersim/records.h"
#include "readersim/scenario.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velconsim {

struct StoredReader {
    std::string serial; // which reader: the scenario's serial
    ReaderKind kind = ReaderKind::Usb;
    int port = 0;
    int address = 0;
    RecordSet memory{};
};

std::string formatState(const std::vector<StoredReader>& readers);

// Empty, with the reason in error, when the text is not a complete state.
std::optional<std::vector<StoredReader>> parseState(std::string_view text, std::string& error);

// An exclusive lock of the folder that holds a state file, held while it lives, so that a
// store reads, changes and replaces the file with no other process's store in between. The
// folder, not the file: a store replaces the file by a rename, and a lock on the old file
// would not keep out a process that opened the new one.
class StateFileLock {
public:
    explicit StateFileLock(const std::string& statePath);
    ~StateFileLock();
    StateFileLock(const StateFileLock&) = delete;
    StateFileLock& operator=(const StateFileLock&) = delete;
    // Empty when held, otherwise why not.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

// Writes the state to a temporary file beside path and renames it over path; `written` is
// the file's new text.
bool writeStateFile(const std::string& path, const std::vector<StoredReader>& readers,
                    std::string& written, std::string& error);

} // namespace velconsim
