// The reader's data as the simulator holds it: the nine parameter records, the last card,
// and the demo reader's factory settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velconsim {

// One parameter record: eight signed 16-bit fields.
using Record = std::array<int16_t, 8>;

// The nine records, in the order the reader library's get and set functions name them.
enum class RecordId {
    Flags,
    Flags2,
    Flags3,
    IDBitCnts,
    IDDispParms,
    IDDispParms2,
    IDDispParms3,
    TimeParms,
    LEDCtrl
};
inline constexpr int kRecordCount = 9;
inline constexpr std::array<std::string_view, kRecordCount> kRecordNames = {
    "Flags",        "Flags2",       "Flags3",    "IDBitCnts", "IDDispParms",
    "IDDispParms2", "IDDispParms3", "TimeParms", "LEDCtrl"};

// All nine records of one reader, indexed by RecordId.
using RecordSet = std::array<Record, kRecordCount>;

inline std::optional<RecordId> recordByName(std::string_view name) {
    for (int i = 0; i < kRecordCount; ++i) {
        if (kRecordNames[i] == name)
            return static_cast<RecordId>(i);
    }
    return std::nullopt;
}

inline std::string_view recordName(RecordId id) {
    return kRecordNames[static_cast<int>(id)];
}

// The last card a reader saw: its ID as a little-endian number (byte 0 least significant)
// and its bit count, 0 for no card.
struct Card {
    int bits = 0;
    std::array<uint8_t, 8> bytes{};
};

// The demo reader: a USB reader for 26-bit cards that types facility code and ID and an ENTER.
inline constexpr uint16_t kDemoVersion = 0x0561;
inline constexpr std::array<int16_t, 3> kDemoLibraryVersion = {3, 1, 0};

inline constexpr RecordSet demoRecords() {
    RecordSet r{};
    r[static_cast<int>(RecordId::Flags)] = {0, 0, 0, 1, 0, 0, 0, 0};  // bSndFac
    r[static_cast<int>(RecordId::Flags2)] = {0, 0, 0, 0, 0, 1, 0, 0}; // bBeepID
    r[static_cast<int>(RecordId::IDBitCnts)] = {1, 1, 16, 26, 0, 0, 0, 0};
    r[static_cast<int>(RecordId::IDDispParms)] = {0, 40, 0, 0, 0, 0, 0, 0}; // ENTER appended
    r[static_cast<int>(RecordId::TimeParms)] = {50, 900, 2000, 4, 4, 0, 0, 0};
    return r;
}

inline constexpr Card demoCard() {
    // 26 bits: bytes 7..0 = 00 00 00 00 02 5F 4C 31.
    return Card{26, {0x31, 0x4C, 0x5F, 0x02, 0x00, 0x00, 0x00, 0x00}};
}

// A version word below 2.1: major digit (bits 11-8) under 2, or 2 with minor digit
// (bits 7-4) under 1.
inline constexpr bool olderThan21(uint16_t versionWord) {
    const int major = (versionWord >> 8) & 0xF;
    const int minor = (versionWord >> 4) & 0xF;
    return major < 2 || (major == 2 && minor < 1);
}

} // namespace velconsim
