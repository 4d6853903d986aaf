#include "reader/capabilities.h"

#include "model/formmodel.h"

#include <algorithm>

bool Capabilities::has(Capability capability) const {
    switch (capability) {
    case Capability::FacHex:
    case Capability::ThirdLeadingKeystroke:
    case Capability::TrailingKeystrokes:
    case Capability::ReverseBytes:
        return version_.major() >= 5;
    case Capability::Math64:
        return !version_.isBelow(5, 6);
    case Capability::LedControl:
    case Capability::EuroKeypad:
        return !version_.isBelow(2, 1);
    case Capability::Addressing:
        return version_.major() >= 2;
    }
    return false;
}

std::vector<Gate> gates(const FormModel& ui) {
    return {
        {Capability::FacHex, {ui.bSndSFFC}},
        {Capability::ThirdLeadingKeystroke, {ui.Combo7}},
        {Capability::TrailingKeystrokes, {ui.Combo8, ui.Combo9, ui.Combo10}},
        {Capability::ReverseBytes, {ui.bRevBytes}},
        {Capability::Math64, {ui.bUse64Bit}},
        {Capability::LedControl, {ui.bAppCtrlsLED, ui.iRedLEDState, ui.iGrnLEDState}},
        {Capability::EuroKeypad, {ui.bUseNumKP}},
        {Capability::Addressing, {ui.LuidEntry, ui.LuidList}},
    };
}

std::vector<Control*> gatedBy(const FormModel& ui, Capability capability) {
    for (Gate& gate : gates(ui))
        if (gate.capability == capability)
            return std::move(gate.controls);
    return {};
}
