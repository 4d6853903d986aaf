#pragma once

#include "reader/capabilities.h"

#include <vector>

class Control;
class FormModel;

// Every capability with the controls it gates, in the order they are switched.
struct Gate {
    Capability capability;
    std::vector<Control*> controls;
};
std::vector<Gate> gates(const FormModel& ui);
// The controls one capability gates.
std::vector<Control*> gatedBy(const FormModel& ui, Capability capability);
