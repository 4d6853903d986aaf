// A scenario: the readers attached to the simulated library, its version and its faults.
#pragma once

#include "readersim/faults.h"
#include "readersim/records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velconsim {

enum class ReaderKind { Usb, Rs232 };

struct ReaderSpec {
    // Which reader this is, across reloads of the scenario and in the state file; its
    // position in the file unless the scenario names it.
    std::string serial;
    ReaderKind kind = ReaderKind::Usb;
    int port = 0; // COM port of an RS-232 reader, 0 for USB
    int address = 0;
    uint16_t version = kDemoVersion;
    RecordSet memory = demoRecords(); // permanent memory at the start
    RecordSet factory = demoRecords();
    Card card = demoCard();
};

struct Scenario {
    std::array<int16_t, 3> libraryVersion = kDemoLibraryVersion;
    std::vector<ReaderSpec> readers;
    std::vector<FaultSpec> faults;
};

// The scenario without a scenario file: one USB demo reader.
Scenario demoScenario();

// Parses scenario text (README.md describes the format). On error, returns nothing and sets
// error to "<source>:<line>: <reason>".
std::optional<Scenario> parseScenario(std::string_view text, const std::string& source,
                                      std::string& error);

} // namespace velconsim
