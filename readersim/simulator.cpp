#include "readersim/simulator.h"

#include "readersim/errors.h"
#include "readersim/statefile.h"
#include "readersim/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace velconsim {

namespace {

constexpr int kMaxPort = 255;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

// ---- loading ---------------------------------------------------------------------------

bool Simulator::load() {
    loaded_ = true;
    loadError_.clear();
    callLogBroken_ = false;
    link_ = Link::None;
    devices_.clear();
    active_ = 0;
    rs232Search_ = false;
    searchRange_.reset();
    lastError_ = 0;
    scenarioFaults_.clear();
    envFaults_.clear();
    callLogPath_ = environment("VELCONSIM_CALLLOG");
    statePath_ = environment("VELCONSIM_STATE");
    if (statePath_.empty())
        statePath_ = "velconsim.state";
    // Before the scenario: the state file is left alone while a recording is played back.
    const bool replayOk = loadReplay();
    scenarioPath_ = environment("VELCONSIM_SCENARIO");
    scenarioSeen_.reset();
    bool scenarioOk = true;
    if (scenarioPath_.empty()) {
        takeScenario(demoScenario());
        refreshState(true);
    } else {
        scenarioOk = loadScenarioFile(readScenarioFile());
    }

    bool faultsOk = true;
    std::string faultError;
    const auto faults = parseFaultList(environment("VELCONSIM_FAULTS"), faultError);
    if (faults) {
        envFaults_.install(*faults);
    } else {
        const std::string error = "VELCONSIM_FAULTS: " + faultError;
        loadError_ += (loadError_.empty() ? "" : "; ") + error;
        report(error + " (no faults taken from VELCONSIM_FAULTS)");
        faultsOk = false;
    }

    if (!replayOk) {
        const std::string error = replayError_;
        loadError_ = error + (loadError_.empty() ? "" : "; " + loadError_);
    }
    return scenarioOk && faultsOk && replayOk;
}

bool Simulator::loadReplay() {
    replay_.reset();
    replayRefused_ = false;
    replayError_.clear();
    const std::string path = environment("VELCONSIM_REPLAY");
    if (path.empty())
        return true;
    const std::string mode = environment("VELCONSIM_REPLAY_MODE");
    std::string text;
    std::optional<std::vector<RecordedCall>> calls;
    if (mode != "" && mode != "strict" && mode != "lenient")
        replayError_ = "VELCONSIM_REPLAY_MODE: unknown mode \"" + mode + "\" (strict or lenient)";
    else if (!readFile(path, text))
        replayError_ = path + ": cannot read the recording";
    else
        calls = parseRecording(text, path, replayError_);
    if (!calls) {
        // Every call fails, so that the mistake shows.
        replayRefused_ = true;
        report(replayError_ + " (recording not played back: every call fails)");
        return false;
    }
    replay_.emplace(std::move(*calls), mode == "lenient");
    return true;
}

void Simulator::takeScenario(const Scenario& scenario) {
    link_ = Link::None;
    devices_.clear();
    active_ = 0;
    libraryVersion_ = scenario.libraryVersion;
    readers_.clear();
    for (const auto& setup : scenario.readers) {
        Reader r;
        r.setup = setup;
        r.address = setup.address;
        r.memory = setup.memory;
        r.card = setup.card;
        readers_.push_back(r);
    }
    scenarioFaults_.clear();
    scenarioFaults_.install(scenario.faults);
}

std::optional<std::string> Simulator::readScenarioFile() const {
    std::string text;
    if (!readFile(scenarioPath_, text))
        return std::nullopt;
    return text;
}

bool Simulator::loadScenarioFile(const std::optional<std::string>& text) {
    scenarioSeen_ = text;
    std::string error;
    std::optional<Scenario> parsed;
    if (!text)
        error = scenarioPath_ + ": cannot read the scenario file";
    else
        parsed = parseScenario(*text, scenarioPath_, error);
    loadError_ = parsed ? std::string() : error;
    if (!parsed) {
        // No readers: every connection fails, so the mistake shows.
        report(error + " (scenario not loaded: no readers attached)");
        takeScenario(Scenario{});
        return false;
    }
    takeScenario(*parsed);
    // The new readers start from the scenario: what is stored for them applies afresh.
    refreshState(true);
    return true;
}

void Simulator::reloadChangedScenario() {
    if (scenarioPath_.empty())
        return;
    if (auto text = readScenarioFile(); text != scenarioSeen_)
        loadScenarioFile(text);
}

template <typename T> Outcome Simulator::storeChange(T& target, const T& value) {
    const StateFileLock lock(statePath_);
    if (!lock.error().empty()) {
        report(lock.error());
        return failure(kStorageFailed);
    }
    refreshState();
    const T before = target;
    target = value;
    // The attached readers in the scenario's order, then those stored by other scenarios.
    std::vector<StoredReader> stored;
    for (const auto& r : readers_)
        stored.push_back(
            StoredReader{r.setup.serial, r.setup.kind, r.setup.port, r.address, r.memory});
    for (const auto& s : stored_) {
        const bool attached = std::any_of(readers_.begin(), readers_.end(), [&](const Reader& r) {
            return r.setup.serial == s.serial;
        });
        if (!attached)
            stored.push_back(s);
    }
    std::string written;
    std::string error;
    if (writeStateFile(statePath_, stored, written, error)) {
        stateSeen_ = std::move(written);
        stored_ = std::move(stored);
        return success();
    }
    report(error);
    target = before;
    return failure(kStorageFailed);
}

void Simulator::refreshState(bool force) {
    // A recording answers for the readers: their stored memory plays no part.
    if (replaying())
        return;
    // Removed: nothing stored since; the readers keep what they hold.
    if (access(statePath_.c_str(), F_OK) != 0) {
        stateSeen_.reset();
        stored_.clear();
        return;
    }
    std::string text;
    std::optional<std::string> seen;
    if (readFile(statePath_, text))
        seen = std::move(text);
    if (!force && seen == stateSeen_)
        return;
    stateSeen_ = seen;
    stored_.clear();
    if (!seen) {
        report(statePath_ + ": cannot read the state file; ignored");
        return;
    }
    std::string error;
    auto stored = parseState(*seen, error);
    if (!stored) {
        report(statePath_ + ": " + error + "; state file ignored");
        return;
    }
    stored_ = std::move(*stored);
    for (const auto& s : stored_) {
        for (auto& r : readers_) {
            if (r.setup.serial != s.serial)
                continue;
            if (s.kind != r.setup.kind || s.port != r.setup.port) {
                report(statePath_ + ": the state file's reader " + s.serial +
                       " and the scenario's do not match (type or COM port); its stored "
                       "memory is ignored");
                continue;
            }
            r.address = s.address;
            r.memory = s.memory;
        }
    }
}

void Simulator::report(const std::string& message) const {
    std::fprintf(stderr, "velconsim: %s\n", message.c_str());
    std::fflush(stderr);
}

bool Simulator::setFaults(std::string_view faultList) {
    std::string error;
    const auto faults = parseFaultList(faultList, error);
    if (!faults) {
        report("VelconSim_SetFaults: " + error + " (faults unchanged)");
        return false;
    }
    envFaults_.clear();
    envFaults_.install(*faults);
    return true;
}

bool Simulator::presentCard(int reader, int bits, const uint8_t* idBytes) {
    if (reader < 0 || reader >= static_cast<int>(readers_.size()) || bits < 0 || bits > 64 ||
        (bits > 0 && !idBytes))
        return false;
    Card card;
    card.bits = bits;
    if (bits > 0)
        std::memcpy(card.bytes.data(), idBytes, card.bytes.size());
    readers_[reader].card = card;
    return true;
}

// ---- calls and the call log ----------------------------------------------------------

std::optional<int32_t> Simulator::replayed(std::string_view name, const std::string& key,
                                           const Outputs& outputs) {
    if (replayRefused_) {
        lastError_ = kReplayRefused;
        return name == "GetLastLibErr" ? kReplayRefused : 0;
    }
    const Replay::Answer answer = replay_->answer(name, key);
    if (answer.byScenario)
        return std::nullopt;
    if (!answer.recorded) {
        if (!answer.divergence.empty()) {
            report(answer.divergence);
            log(answer.divergence);
        }
        lastError_ = kReplayDiverged;
        return name == "GetLastLibErr" ? kReplayDiverged : 0;
    }
    const RecordedCall& recorded = *answer.recorded;
    for (int i = 0; i < recorded.function->outCount; ++i) {
        if (!outputs[i])
            continue;
        const auto& values = recorded.outputs[i];
        const velconapi::Parameter& parameter = recorded.function->out[i];
        for (size_t v = 0; v < values.size(); ++v) {
            auto* out = static_cast<char*>(outputs[i]);
            if (parameter.kind == velconapi::ValueKind::Bytes) {
                out[v] = static_cast<char>(values[v]);
            } else if (parameter.kind == velconapi::ValueKind::Int32) {
                const auto value = static_cast<int32_t>(values[v]);
                std::memcpy(out, &value, sizeof value);
            } else {
                const auto value = static_cast<int16_t>(values[v]);
                std::memcpy(out + v * sizeof value, &value, sizeof value);
            }
        }
    }
    return recorded.result;
}

int16_t Simulator::call(std::string_view name, std::string_view args, bool clearsError,
                        const std::function<Outcome()>& body, const Outputs& outputs) {
    if (replaying()) {
        const std::string key = std::string(name) + std::string(args);
        if (const auto result = replayed(name, key, outputs)) {
            const auto value = static_cast<int16_t>(*result);
            log(key + " -> " + std::to_string(value));
            return value;
        }
    }
    // Both tables count every call, whichever of them makes it fail.
    const auto fromScenario = scenarioFaults_.onCall(name);
    const auto fromEnvironment = envFaults_.onCall(name);
    const auto injected = fromScenario ? fromScenario : fromEnvironment;
    const Outcome outcome = injected ? failure(*injected) : body();
    int16_t result = 0;
    if (outcome.ok) {
        result = static_cast<int16_t>(outcome.value);
        if (clearsError)
            lastError_ = kNoError;
    } else {
        lastError_ = outcome.error;
    }
    // The line is made only for a log: the program compares the form with the reader after
    // every change, nine calls each time.
    if (!callLogPath_.empty())
        log(std::string(name) + std::string(args) + " -> " + std::to_string(result));
    return result;
}

int32_t Simulator::lastErrorCall() {
    if (replaying()) {
        if (const auto result = replayed("GetLastLibErr", "GetLastLibErr", {})) {
            log("GetLastLibErr -> " + std::to_string(*result));
            return *result;
        }
    }
    log("GetLastLibErr -> " + std::to_string(lastError_));
    return lastError_;
}

void Simulator::log(const std::string& line) {
    if (callLogPath_.empty())
        return;
    // Opened for each line, so that a reader of the log always sees every call so far, also
    // after truncating or replacing the file.
    const int fd = ::open(callLogPath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    const std::string text = line + '\n';
    const bool written =
        fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0)
        ::close(fd);
    if (!written && !callLogBroken_) {
        report(callLogPath_ + ": cannot write the call log: " + std::strerror(errno));
        callLogBroken_ = true;
    }
}

// ---- connection ----------------------------------------------------------------------

Outcome Simulator::connect(Link link, std::vector<size_t> devices, int32_t* versionWord) {
    // A new connection replaces any earlier one; the library's copies start empty.
    refreshState();
    for (auto& r : readers_)
        r.hasCopy = false;
    link_ = link;
    devices_ = std::move(devices);
    active_ = 0;
    *versionWord = active().setup.version;
    return success();
}

Outcome Simulator::usbConnect(int32_t* versionWord) {
    if (!versionWord)
        return failure(kNullPointer);
    reloadChangedScenario();
    std::vector<size_t> usb;
    for (size_t i = 0; i < readers_.size(); ++i) {
        if (readers_[i].setup.kind == ReaderKind::Usb)
            usb.push_back(i);
    }
    if (usb.empty())
        return failure(kNoDevice);
    return connect(Link::Usb, usb, versionWord);
}

std::optional<size_t> Simulator::rs232ReaderOn(int port) const {
    for (size_t i = 0; i < readers_.size(); ++i) {
        if (readers_[i].setup.kind == ReaderKind::Rs232 && readers_[i].setup.port == port)
            return i;
    }
    return std::nullopt;
}

Outcome Simulator::comConnect(int32_t* versionWord) {
    if (!versionWord)
        return failure(kNullPointer);
    reloadChangedScenario();
    if (!rs232Search_)
        return failure(kSearchTypeNotSet);
    if (!searchRange_)
        return failure(kNoSearchRange);
    for (int port = searchRange_->first; port <= searchRange_->second; ++port) {
        if (const auto reader = rs232ReaderOn(port))
            return connect(Link::Rs232, {*reader}, versionWord);
    }
    return failure(kNoDevice);
}

Outcome Simulator::comConnectPort(int16_t port, int32_t* versionWord) {
    if (!versionWord)
        return failure(kNullPointer);
    if (port < 1 || port > kMaxPort)
        return failure(kBadArgument);
    reloadChangedScenario();
    if (!rs232Search_)
        return failure(kSearchTypeNotSet);
    if (const auto reader = rs232ReaderOn(port))
        return connect(Link::Rs232, {*reader}, versionWord);
    return failure(kNoDevice);
}

Outcome Simulator::usbDisconnect() {
    if (link_ == Link::Usb) {
        link_ = Link::None;
        devices_.clear();
    }
    return success();
}

Outcome Simulator::comDisconnect() {
    if (link_ == Link::Rs232) {
        link_ = Link::None;
        devices_.clear();
    }
    return success();
}

Outcome Simulator::setDevTypeSrch(int16_t deviceType) {
    if (deviceType != 0 && deviceType != 1)
        return failure(kBadArgument);
    rs232Search_ = deviceType == 1;
    return success();
}

Outcome Simulator::setComSrchRange(int16_t first, int16_t last) {
    if (first < 1 || last < first || last > kMaxPort)
        return failure(kBadArgument);
    searchRange_ = std::make_pair(int(first), int(last));
    return success();
}

// ---- the active reader ---------------------------------------------------------------

Outcome Simulator::devType() {
    if (link_ == Link::None)
        return failure(kNotConnected);
    return success(link_ == Link::Usb ? 0 : 1);
}

Outcome Simulator::devName(char* buffer) {
    if (link_ == Link::None)
        return failure(kNotConnected);
    if (!buffer)
        return failure(kNullPointer);
    const Reader& r = active();
    const std::string name =
        r.setup.kind == ReaderKind::Usb ? std::string("USB") : "COM" + std::to_string(r.setup.port);
    std::memcpy(buffer, name.c_str(), name.size() + 1); // at most "COM255" and its NUL
    return success(r.setup.port);
}

Outcome Simulator::devCount() {
    if (link_ == Link::None)
        return failure(kNotConnected);
    return success(static_cast<int32_t>(devices_.size()));
}

Outcome Simulator::activeDevice() {
    if (link_ == Link::None)
        return failure(kNotConnected);
    return success(static_cast<int32_t>(active_));
}

Outcome Simulator::setActiveDevice(int16_t index) {
    if (link_ == Link::None)
        return failure(kNotConnected);
    if (index < 0 || index >= static_cast<int>(devices_.size()))
        return failure(kBadIndex);
    active_ = static_cast<size_t>(index);
    return success();
}

Outcome Simulator::luid() {
    if (link_ == Link::None)
        return failure(kNotConnected);
    return success(active().address);
}

Outcome Simulator::setLuid(int16_t address) {
    if (link_ == Link::None)
        return failure(kNotConnected);
    if (address < 0 || address > 127)
        return failure(kBadArgument);
    return storeChange(active().address, int(address));
}

Outcome Simulator::did() {
    if (link_ == Link::None)
        return failure(kNotConnected);
    return success(static_cast<int16_t>(active().setup.version));
}

Outcome Simulator::readCfg() {
    if (link_ == Link::None)
        return failure(kNotConnected);
    refreshState();
    Reader& r = active();
    r.copy = r.memory;
    r.hasCopy = true;
    return success();
}

Outcome Simulator::writeCfg() {
    if (link_ == Link::None)
        return failure(kNotConnected);
    Reader& r = active();
    if (!r.hasCopy)
        return failure(kConfigNotRead);
    return storeChange(r.memory, r.copy);
}

Outcome Simulator::resetFactoryDefaults() {
    if (link_ == Link::None)
        return failure(kNotConnected);
    Reader& r = active();
    return storeChange(r.memory, r.setup.factory);
}

Outcome Simulator::getRecord(RecordId id, int16_t* record) {
    if (link_ == Link::None)
        return failure(kNotConnected);
    if (!record)
        return failure(kNullPointer);
    const Reader& r = active();
    if (!r.hasCopy)
        return failure(kConfigNotRead);
    // Readers older than 2.1 cannot share a USB connection with other readers.
    if (id == RecordId::IDDispParms && link_ == Link::Usb && devices_.size() > 1 &&
        olderThan21(r.setup.version))
        return failure(kOldReaderInSet);
    std::memcpy(record, r.copy[static_cast<int>(id)].data(), sizeof(Record));
    return success();
}

Outcome Simulator::setRecord(RecordId id, const int16_t* record) {
    if (link_ == Link::None)
        return failure(kNotConnected);
    if (!record)
        return failure(kNullPointer);
    Reader& r = active();
    if (!r.hasCopy)
        return failure(kConfigNotRead);
    std::memcpy(r.copy[static_cast<int>(id)].data(), record, sizeof(Record));
    return success();
}

Outcome Simulator::libraryVersion(int16_t* major, int16_t* minor, int16_t* revision) {
    if (!major || !minor || !revision)
        return failure(kNullPointer);
    *major = libraryVersion_[0];
    *minor = libraryVersion_[1];
    *revision = libraryVersion_[2];
    return success();
}

Outcome Simulator::activeId(uint8_t* idBytes, int16_t size) {
    if (link_ == Link::None)
        return failure(kNotConnected);
    if (!idBytes)
        return failure(kNullPointer);
    if (size < 8)
        return failure(kBadArgument);
    const Card& card = active().card;
    if (card.bits > 0)
        std::memcpy(idBytes, card.bytes.data(), card.bytes.size());
    return success(card.bits);
}

} // namespace velconsim
