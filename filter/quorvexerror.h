// The error every Quorvex method lets pass to its caller: a standard run-time error number
// and its standard text. Header-only on purpose: a host that calls the control by name
// includes this file (and nothing else of the component) to read the number. The class is
// defined identically in the plugin and in the host, and the C++ runtime matches exception
// types by name, so a catch in the host sees the plugin's throw.
#pragma once

#include <stdexcept>

class QuorvexError : public std::runtime_error {
public:
    enum Number : int {
        Overflow = 6,
        TypeMismatch = 13,
    };

    explicit QuorvexError(int number)
        : std::runtime_error(standardText(number)), m_number(number) {}

    // The run-time error number (6 overflow, 13 type mismatch).
    int number() const noexcept { return m_number; }

    static const char* standardText(int number) noexcept {
        switch (number) {
        case Overflow:
            return "Overflow";
        case TypeMismatch:
            return "Type mismatch";
        default:
            return "Application-defined or object-defined error";
        }
    }

private:
    int m_number;
};
