// The simulated reader library: attached readers, the connection, the library's copies of
// the records, the last error, faults and the call log. Not thread-safe by itself; the
// exported functions serialise all calls.
#pragma once

#include "readersim/faults.h"
#include "readersim/recording.h"
#include "readersim/records.h"
#include "readersim/scenario.h"
#include "readersim/statefile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velconsim {

// How one call ended: its result, or the error code of its failure.
struct Outcome {
    bool ok = true;
    int32_t value = 1;
    int32_t error = 0;
};
inline Outcome success(int32_t value = 1) {
    return Outcome{true, value, 0};
}
inline Outcome failure(int32_t code) {
    return Outcome{false, 0, code};
}

class Simulator {
public:
    // Reads VELCONSIM_SCENARIO, VELCONSIM_STATE, VELCONSIM_FAULTS and VELCONSIM_CALLLOG and
    // starts afresh: no connection, no copies, no search settings, no last error. False when
    // the scenario or the fault list cannot be used (the reason goes to stderr and loadError).
    bool load();
    void ensureLoaded() {
        if (!loaded_)
            load();
    }
    const std::string& loadError() const { return loadError_; }

    // Replaces the faults taken from VELCONSIM_FAULTS; the scenario's faults stay.
    bool setFaults(std::string_view faultList);
    // The card reader (scenario order) reports next; bits 0 for none.
    bool presentCard(int reader, int bits, const uint8_t* idBytes);

    // Where a call's outputs go, in the order of the function's parameters.
    using Outputs = std::array<void*, 3>;

    // Runs one reader function: counts it for the faults, runs body unless a fault applies,
    // keeps the last error, and logs the call. clearsError: success sets the last error to 0.
    // While a recording is played back, the recording answers instead (outputs: where the
    // recorded outputs go).
    int16_t call(std::string_view name, std::string_view args, bool clearsError,
                 const std::function<Outcome()>& body, const Outputs& outputs = {});
    int32_t lastErrorCall();

    Outcome usbConnect(int32_t* versionWord);
    Outcome comConnect(int32_t* versionWord);
    Outcome comConnectPort(int16_t port, int32_t* versionWord);
    Outcome usbDisconnect();
    Outcome comDisconnect();
    Outcome setDevTypeSrch(int16_t deviceType);
    Outcome setComSrchRange(int16_t first, int16_t last);
    Outcome devType();
    Outcome devName(char* buffer);
    Outcome devCount();
    Outcome activeDevice();
    Outcome setActiveDevice(int16_t index);
    Outcome luid();
    Outcome setLuid(int16_t address);
    Outcome did();
    Outcome readCfg();
    Outcome writeCfg();
    Outcome resetFactoryDefaults();
    Outcome getRecord(RecordId id, int16_t* record);
    Outcome setRecord(RecordId id, const int16_t* record);
    Outcome libraryVersion(int16_t* major, int16_t* minor, int16_t* revision);
    Outcome activeId(uint8_t* idBytes, int16_t size);

private:
    enum class Link { None, Usb, Rs232 };

    struct Reader {
        ReaderSpec setup;
        int address = 0;
        RecordSet memory{};
        RecordSet copy{};
        bool hasCopy = false;
        Card card;
    };

    Reader& active() { return readers_[devices_[active_]]; }
    Outcome connect(Link link, std::vector<size_t> devices, int32_t* versionWord);
    std::optional<size_t> rs232ReaderOn(int port) const;
    // Takes the readers, library version and faults of a scenario; no connection.
    void takeScenario(const Scenario& scenario);
    std::optional<std::string> readScenarioFile() const;
    // Takes the scenario file's text (nothing: it could not be read); false when refused,
    // leaving no readers.
    bool loadScenarioFile(const std::optional<std::string>& text);
    // A connection looks at the scenario file again: when its content changed, the readers
    // are the new file's (the earlier connection ends), each known by its serial.
    void reloadChangedScenario();
    // Changes a part of the active reader's permanent memory and stores it under the state
    // file's lock: what other processes stored since is taken first, so that their stores
    // stay. A failed store undoes the change.
    template <typename T> Outcome storeChange(T& target, const T& value);
    // Takes what the state file holds for the readers when it changed since last seen: a
    // real reader keeps its memory whichever process wrote it.
    // force: also when the file is as last seen (after a load, whose readers start afresh).
    void refreshState(bool force = false);
    // VELCONSIM_REPLAY and VELCONSIM_REPLAY_MODE: false when a recording is named but
    // cannot be used.
    bool loadReplay();
    bool replaying() const { return replay_ || replayRefused_; }
    // A call while a recording is played back; nothing when the scenario answers it.
    std::optional<int32_t> replayed(std::string_view name, const std::string& key,
                                    const Outputs& outputs);
    void log(const std::string& line);
    void report(const std::string& message) const;

    bool loaded_ = false;
    std::string loadError_;
    std::string replayError_;
    std::string statePath_;
    std::optional<std::string> stateSeen_; // the state file as last read or written
    std::vector<StoredReader> stored_;     // what it holds, also of readers not attached
    std::string scenarioPath_;
    std::optional<std::string> scenarioSeen_; // the scenario file as last read
    std::string callLogPath_;
    bool callLogBroken_ = false;
    std::array<int16_t, 3> libraryVersion_{};
    std::vector<Reader> readers_;
    FaultTable scenarioFaults_;
    FaultTable envFaults_;

    Link link_ = Link::None;
    std::vector<size_t> devices_; // indices into readers_, in device-list order
    size_t active_ = 0;
    bool rs232Search_ = false;
    std::optional<std::pair<int, int>> searchRange_;
    int32_t lastError_ = 0;

    std::optional<Replay> replay_;
    bool replayRefused_ = false;
};

} // namespace velconsim
