#include "model/capabilitygates.h"

#include "model/formmodel.h"
#include "model/ledcontrol.h"

namespace capabilitygates {

namespace {

Switching on(const Gate& gate, Occasion occasion) {
    switch (occasion) {
    case Occasion::Connected:
        return gate.connected;
    case Occasion::ConnectionFailed:
        return gate.connectionFailed;
    case Occasion::ReaderChanged:
        return gate.readerChanged;
    case Occasion::QuietModeOff:
        break;
    }
    return gate.quietModeOff;
}

} // namespace

std::vector<Gate> gates(const FormModel& model) {
    using S = Switching;
    // What came with firmware 5 is switched by a reader that answers: a failed connection
    // leaves it as it was, and another reader of the connection too.
    const auto version5 = [](Capability capability, std::vector<Control*> controls) {
        return Gate{capability,   std::move(controls), {},        S::Both,
                    S::Untouched, S::Untouched,        S::OffOnly};
    };
    return {
        version5(Capability::FacHex, {model.bSndSFFC}),
        version5(Capability::ThirdLeadingKeystroke, {model.Combo7}),
        version5(Capability::TrailingKeystrokes, {model.Combo8, model.Combo9, model.Combo10}),
        version5(Capability::ReverseBytes, {model.bRevBytes}),
        version5(Capability::Math64, {model.bUse64Bit}),
        // A later successful connection to a newer reader enables again what an earlier
        // failed one disabled; another reader of the connection only switches it off.
        {Capability::LedControl,
         ledcontrol::controls(model),
         {model.IgnoreHW},
         S::Both,
         S::Both,
         S::OffOnly,
         S::OffOnly},
        {Capability::EuroKeypad, {model.bUseNumKP}, {}, S::Both, S::Both, S::Untouched, S::OffOnly},
        // A reader without addresses keeps its Wiegand inversion options available; quiet
        // mode leaves the reader list alone.
        {Capability::Addressing,
         {model.LuidEntry, model.LuidList},
         {model.bWiegInvData, model.IgnoreHW},
         S::Both,
         S::Both,
         S::Both,
         S::Untouched},
    };
}

void switchGates(const FormModel& model, const Capabilities& reader, Occasion occasion) {
    for (const Gate& gate : gates(model)) {
        const Switching switching = on(gate, occasion);
        const bool has = reader.has(gate.capability);
        if (switching == Switching::Untouched || (has && switching == Switching::OffOnly))
            continue;
        for (Control* control : gate.controls)
            control->setEnabled(has);
        if (!has)
            for (Control* control : gate.keptWithout)
                control->setEnabled(true);
    }
}

} // namespace capabilitygates
