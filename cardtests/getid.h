#pragma once

#include <QString>

class FormCore;

// GET ID: the last card a reader in quiet mode has seen, raw and split by a mask.
class GetId {
public:
    explicit GetId(FormCore& form) : f(form) {}

    void connectHandlers();

    void Command1_Click();

    // The mask GET ID writes into a blank "Filter Mask" for a card of bitCount bits;
    // empty when there is none for that count.
    static QString defaultMask(int bitCount);
    static QString invalidIdText() { return QStringLiteral("Invalid ID!"); }

private:
    FormCore& f;
};
