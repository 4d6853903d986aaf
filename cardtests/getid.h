#pragma once

#include <QString>

#include <array>

class FormModel;
class ReaderLibrary;
class Messages;
class FormHost;
class Writing;

// What GET ID found.
struct CardRead {
    enum class Status {
        Read,              // a card: its bits, raw and split by the mask
        NoCard,            // the reader has no card to give ("Invalid ID!")
        ChangesNotWritten, // the person kept the form's unwritten changes: nothing asked
    };
    explicit CardRead(Status status = Status::Read) : status(status) {}

    Status status;
    int bitCount = 0;
    // One little-endian number: byte 7 the most significant.
    std::array<quint8, 8> bytes{};
    // The mask the split used: the one given, or the card's default.
    QString mask;
    // The facility and the ID the mask gives, in decimal; empty when the split gives none.
    QString facility;
    QString id;

    // The bytes as GET ID shows them, most significant first: "00.00.00.00.00.03.A1.C4.".
    QString rawText() const;
    // The bytes as one hexadecimal number, most significant first.
    QString hexText() const;
};

// GET ID: the last card a reader in quiet mode has seen, raw and split by a mask.
class GetId {
public:
    GetId(FormModel& model, ReaderLibrary& lib, Messages& messages, FormHost& host,
          Writing& writing)
        : model_(model), lib_(lib), messages_(messages), host_(host), writing_(writing) {}

    void connectHandlers();

    CardRead getCardId();
    // GET ID with this mask in "Filter Mask".
    CardRead getCardId(const QString& mask);

    // The mask GET ID writes into a blank "Filter Mask" for a card of bitCount bits;
    // empty when there is none for that count.
    static QString defaultMask(int bitCount);
    static QString invalidIdText() { return QStringLiteral("Invalid ID!"); }

private:
    FormModel& model_;
    ReaderLibrary& lib_;
    Messages& messages_;
    FormHost& host_;
    Writing& writing_;
};
