#include "reader/capabilities.h"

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
