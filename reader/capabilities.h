#pragma once

#include "reader/firmwareversion.h"

#include <optional>

// What a reader's firmware can do, known once from its version word when it connects.
enum class Capability {
    FacHex,                // 5.0
    ThirdLeadingKeystroke, // 5.0
    TrailingKeystrokes,    // 5.0
    ReverseBytes,          // 5.0
    Math64,                // 5.6: 64-bit arithmetic, in every later version too
    LedControl,            // 2.1: the SDK controls the LED
    EuroKeypad,            // 2.1
    Addressing,            // 2.0: local addresses, more than one reader
};

class Capabilities {
public:
    // No reader: it can do none of these.
    Capabilities() = default;
    explicit Capabilities(const FirmwareVersion& version) : version_(version) {}
    static Capabilities of(const std::optional<FirmwareVersion>& version) {
        return version ? Capabilities(*version) : Capabilities();
    }

    bool has(Capability capability) const;

private:
    // After a failed connection every digit counts as 0.
    FirmwareVersion version_;
};
