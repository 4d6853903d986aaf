#pragma once

#include <QtGlobal>

#include <array>

// One of the reader's nine parameter records: eight signed 16-bit fields, 16 bytes,
// handed to the reader library by address. A record built for a set call starts as
// all zeros, so every field Tormelin does not fill goes to the reader as 0.
// Fields are addressed by their byte offset (0, 2, ..., 14), as the reader documents them.
class Record {
public:
    qint16 at(int byteOffset) const { return fields_.at(index(byteOffset)); }
    void set(int byteOffset, qint16 value) { fields_.at(index(byteOffset)) = value; }

    qint16* data() { return fields_.data(); }
    const std::array<qint16, 8>& fields() const { return fields_; }

    bool operator==(const Record&) const = default;

private:
    static std::size_t index(int byteOffset) { return static_cast<std::size_t>(byteOffset / 2); }
    std::array<qint16, 8> fields_{};
};

static_assert(sizeof(Record) == 16, "the reader library expects 16-byte records");
