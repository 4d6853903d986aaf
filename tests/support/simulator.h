// SimulatorFixture: runs in-process tests against the reader simulator (libVelconAPI.so),
// the same loaded copy the program binds. Each fixture works in a temporary folder of its
// own that holds the scenario file, the state file and the call log.
//
//   SimulatorFixture sim;
//   sim.start(SimulatorFixture::usbReader(2, 0x0312) + SimulatorFixture::usbReader(5));
//   ... drive the program ...
//   QVERIFY(!sim.callNames().contains("WriteCfg"));
//   QCOMPARE(sim.storedAddress(0), 2);
//
// readersim/README.md describes the scenario format, the call log and the error codes.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <cstdint>

class SimulatorFixture {
public:
    SimulatorFixture();
    // Restores the VELCONSIM_ variables as they were before the fixture's first start and
    // resets the simulator to them (a reset writes no file).
    ~SimulatorFixture();
    SimulatorFixture(const SimulatorFixture&) = delete;
    SimulatorFixture& operator=(const SimulatorFixture&) = delete;

    // Writes the scenario, removes an earlier state file and call log, points
    // VELCONSIM_SCENARIO, VELCONSIM_STATE and VELCONSIM_CALLLOG into the temporary folder,
    // sets VELCONSIM_FAULTS to faults (unset when empty) and resets the simulator. A scenario
    // the simulator refuses fails the running test.
    void start(const QString& scenarioText, const QString& faults = QString());
    // As start(), but a refused scenario or fault list only makes it return false (the
    // simulator then has no readers; loadError() tells why).
    bool tryStart(const QString& scenarioText, const QString& faults = QString());
    // The built-in demo reader: VELCONSIM_SCENARIO unset, otherwise as start().
    void startDemo(const QString& faults = QString());
    // VelconSim_Reset with the files as they are: a fresh library over the stored permanent
    // memory (as for a second run of the program). Returns its result.
    bool reload();
    // Sets VELCONSIM_FAULTS and installs the faults at once (VelconSim_SetFaults): the
    // connection stays, the faults count calls from now on. A malformed list fails the test.
    void setFaults(const QString& faults);
    // VelconSim_LoadError: why the last start or reload was refused, empty otherwise.
    QString loadError() const;
    // Gives reader `reader` (scenario order) a new last card; idValue's lowest byte is byte 0.
    void presentCard(int reader, int bitCount, quint64 idValue);

    // The call log, one call a line: "SetActDev 1 -> 1", "GetFlags -> 1".
    QStringList calls() const;
    // Only the function names of the calls, in order.
    QStringList callNames() const;
    void clearCalls();

    // Permanent memory as stored in the state file; reader in the scenario's order. Fails the
    // running test (and gives zeros or -1) when nothing has been stored yet or the reader or
    // record is not there; hasStoredState() tells whether anything was stored.
    std::array<int16_t, 8> storedRecord(int reader, const QString& recordName) const;
    int storedAddress(int reader) const;
    bool hasStoredState() const;

    QString dir() const { return dir_.path(); }
    QString scenarioPath() const;
    QString statePath() const;
    QString callLogPath() const;
    // The system's environment with the simulator's variables set for this fixture's reader,
    // for a program started as a process; faults: its VELCONSIM_FAULTS, none when empty.
    QProcessEnvironment processEnvironment(const QString& faults = QString()) const;

    // Scenario text builders. body: further lines of the reader section, such as record(...).
    static QString usbReader(int address = 0, int versionWord = 0x0561,
                             const QString& body = QString());
    static QString rs232Reader(int port, int address = 0, int versionWord = 0x0561,
                               const QString& body = QString());
    // "Flags 1 0 0 0 0 0 0 0\n"; factoryRecord gives "factory Flags ...\n".
    static QString record(const QString& name, const std::array<int16_t, 8>& values);
    static QString factoryRecord(const QString& name, const std::array<int16_t, 8>& values);
    // The nine record names in the library's order: Flags ... LEDCtrl.
    static QStringList recordNames();

private:
    bool resetSimulator();
    QStringList readStateSection(int reader) const;

    struct SavedVariable {
        const char* name;
        bool set;
        QByteArray value;
    };

    QTemporaryDir dir_;
    QList<SavedVariable> savedEnv_; // filled at the first start
};
