#include "model/capabilitygates.h"

#include "model/formmodel.h"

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
