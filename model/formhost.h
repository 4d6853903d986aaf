#pragma once

#include <QString>
#include <QVariant>

class SerialLine;

// What the rules ask of whatever shows the form: the window, or nothing at all (tormelinctl,
// the model's tests). Without a window each of these does nothing and reports nothing.
class FormHost {
public:
    virtual ~FormHost() = default;

    // The unattended run minimizes the window before it writes.
    virtual void minimize() {}
    // Leaving: the window closes (its unload runs).
    virtual void closeWindow() {}

    // Quorvex1, the card bit filter: the facility and ID bits of hex by mask. fac and id are
    // cleared first; false, with both empty, when there is no filter or the split fails.
    virtual bool doTheSplit(const QString& mask, const QString& hex, QString& fac, QString& id) {
        Q_UNUSED(mask);
        Q_UNUSED(hex);
        fac.clear();
        id.clear();
        return false;
    }
    // Invalid when bits hold no "1", or without a filter.
    virtual QVariant binaryToDecimal(const QString& bits) {
        Q_UNUSED(bits);
        return {};
    }

    // MSComm1, the serial port the RS-232 test opens itself; null without one.
    virtual SerialLine* serialLine() { return nullptr; }
};
