#pragma once

#include <QString>

class FormModel;
class ReaderLibrary;
class Messages;
class FormHost;
class Writing;

// GET ID: the last card a reader in quiet mode has seen, raw and split by a mask.
class GetId {
public:
    GetId(FormModel& ui, ReaderLibrary& lib, Messages& messages, FormHost& host, Writing& writing)
        : ui_(ui), lib_(lib), messages_(messages), host_(host), writing_(writing) {}

    void connectHandlers();

    void getCardId();

    // The mask GET ID writes into a blank "Filter Mask" for a card of bitCount bits;
    // empty when there is none for that count.
    static QString defaultMask(int bitCount);
    static QString invalidIdText() { return QStringLiteral("Invalid ID!"); }

private:
    FormModel& ui_;
    ReaderLibrary& lib_;
    Messages& messages_;
    FormHost& host_;
    Writing& writing_;
};
