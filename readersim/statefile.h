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
    ReaderKind kind = ReaderKind::Usb;
    int port = 0;
    int address = 0;
    RecordSet memory{};
};

std::string formatState(const std::vector<StoredReader>& readers);

// Empty, with the reason in error, when the text is not a complete state.
std::optional<std::vector<StoredReader>> parseState(std::string_view text, std::string& error);

// Writes the state to a temporary file beside path and renames it over path.
bool writeStateFile(const std::string& path, const std::vector<StoredReader>& readers,
                    std::string& error);

} // namespace velconsim
