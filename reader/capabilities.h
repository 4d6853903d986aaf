#pragma once

#include "reader/firmwareversion.h"

#include <array>
#include <optional>
#include <vector>

class Control;
class FormModel;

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

// Every capability with the controls it gates, in the order they are switched.
struct Gate {
    Capability capability;
    std::vector<Control*> controls;
};
std::vector<Gate> gates(const FormModel& ui);
// The controls one capability gates.
std::vector<Control*> gatedBy(const FormModel& ui, Capability capability);
