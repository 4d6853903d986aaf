#pragma once

#include "reader/capabilities.h"

#include <vector>

class Control;
class FormModel;

namespace capabilitygates {

// When the connection switches the controls of the reader's capabilities.
enum class Occasion {
    Connected,        // a reader has just been connected
    ConnectionFailed, // a connection was tried and no reader answered
    ReaderChanged,    // another reader of the same connection became active
    QuietModeOff,     // quiet mode went off and enabled options wholesale
};

// What an occasion does to a capability's controls.
enum class Switching {
    Untouched,
    OffOnly, // disabled when the reader lacks the capability; left as they are otherwise
    Both,    // enabled when the reader has it, disabled when it lacks it
};

// A capability with the controls it gates and what each occasion does to them.
struct Gate {
    Capability capability;
    std::vector<Control*> controls;
    // Controls a reader without the capability keeps available, enabled whenever the
    // capability's controls go off.
    std::vector<Control*> keptWithout;
    Switching connected;
    Switching connectionFailed;
    Switching readerChanged;
    Switching quietModeOff;
};

// Every capability, in the order its controls are switched.
std::vector<Gate> gates(const FormModel& model);

// Switches every capability's controls as the occasion does for a reader that can do what
// `reader` says (nothing after a failed connection).
void switchGates(const FormModel& model, const Capabilities& reader, Occasion occasion);

} // namespace capabilitygates
