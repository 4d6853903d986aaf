#include "support/simulator.h"

#include <QFile>
#include <QLibrary>
#include <QTest>

namespace {

constexpr const char* kVariables[] = {"VELCONSIM_SCENARIO", "VELCONSIM_STATE", "VELCONSIM_FAULTS",
                                      "VELCONSIM_CALLLOG"};

// The control functions of the simulator, from the same file the program binds.
struct Control {
    int (*reset)() = nullptr;
    const char* (*loadError)() = nullptr;
    int (*setFaults)(const char*) = nullptr;
    int (*presentCard)(int, int, const uint8_t*) = nullptr;
};

const Control& control() {
    static const Control c = [] {
        QLibrary library(QStringLiteral(TORMELIN_BIN_DIR "/libVelconAPI.so"));
        if (!library.load())
            qFatal("SimulatorFixture: %s", qPrintable(library.errorString()));
        Control c;
        c.reset = reinterpret_cast<int (*)()>(library.resolve("VelconSim_Reset"));
        c.loadError = reinterpret_cast<const char* (*)()>(library.resolve("VelconSim_LoadError"));
        c.setFaults =
            reinterpret_cast<int (*)(const char*)>(library.resolve("VelconSim_SetFaults"));
        c.presentCard = reinterpret_cast<int (*)(int, int, const uint8_t*)>(
            library.resolve("VelconSim_PresentCard"));
        if (!c.reset || !c.loadError || !c.setFaults || !c.presentCard)
            qFatal("SimulatorFixture: the simulator lacks its control functions");
        return c; // the library stays loaded: QLibrary does not unload on destruction
    }();
    return c;
}

QString readerLines(QString text, int address, int versionWord, const QString& body) {
    text += QStringLiteral("address %1\nversion 0x%2\n")
                .arg(address)
                .arg(versionWord, 4, 16, QLatin1Char('0'));
    text += body;
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text;
}

} // namespace

SimulatorFixture::SimulatorFixture() {
    if (!dir_.isValid())
        qFatal("SimulatorFixture: cannot create a temporary folder");
}

SimulatorFixture::~SimulatorFixture() {
    if (savedEnv_.isEmpty())
        return;
    for (const auto& v : std::as_const(savedEnv_)) {
        if (v.set)
            qputenv(v.name, v.value);
        else
            qunsetenv(v.name);
    }
    // Leave no paths into the removed folder behind; loading writes nothing.
    control().reset();
}

bool SimulatorFixture::resetSimulator() {
    if (savedEnv_.isEmpty()) {
        for (const char* name : kVariables)
            savedEnv_.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    }
    qputenv("VELCONSIM_STATE", QFile::encodeName(statePath()));
    qputenv("VELCONSIM_CALLLOG", QFile::encodeName(callLogPath()));
    QFile::remove(statePath());
    QFile::remove(callLogPath());
    return control().reset() == 1;
}

void SimulatorFixture::start(const QString& scenarioText, const QString& faults) {
    if (!tryStart(scenarioText, faults))
        QTest::qFail(
            qPrintable(QStringLiteral("the simulator refused the scenario: ") + loadError()),
            __FILE__, __LINE__);
}

bool SimulatorFixture::tryStart(const QString& scenarioText, const QString& faults) {
    QFile file(scenarioPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(scenarioText.toUtf8()) != scenarioText.toUtf8().size())
        qFatal("SimulatorFixture: cannot write %s", qPrintable(scenarioPath()));
    file.close();
    qputenv("VELCONSIM_SCENARIO", QFile::encodeName(scenarioPath()));
    if (faults.isEmpty())
        qunsetenv("VELCONSIM_FAULTS");
    else
        qputenv("VELCONSIM_FAULTS", faults.toUtf8());
    return resetSimulator();
}

void SimulatorFixture::startDemo(const QString& faults) {
    QFile::remove(scenarioPath());
    qunsetenv("VELCONSIM_SCENARIO");
    if (faults.isEmpty())
        qunsetenv("VELCONSIM_FAULTS");
    else
        qputenv("VELCONSIM_FAULTS", faults.toUtf8());
    if (!resetSimulator())
        QTest::qFail(qPrintable(QStringLiteral("the simulator refused the demo: ") + loadError()),
                     __FILE__, __LINE__);
}

bool SimulatorFixture::reload() {
    return control().reset() == 1;
}

void SimulatorFixture::setFaults(const QString& faults) {
    qputenv("VELCONSIM_FAULTS", faults.toUtf8());
    if (!control().setFaults(faults.toUtf8().constData()))
        QTest::qFail(qPrintable(QStringLiteral("the simulator refused the faults: ") + faults),
                     __FILE__, __LINE__);
}

QString SimulatorFixture::loadError() const {
    return QString::fromUtf8(control().loadError());
}

void SimulatorFixture::presentCard(int reader, int bitCount, quint64 idValue) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(idValue >> (8 * i));
    if (!control().presentCard(reader, bitCount, bytes))
        QTest::qFail("the simulator refused the card", __FILE__, __LINE__);
}

QStringList SimulatorFixture::calls() const {
    QFile file(callLogPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList SimulatorFixture::callNames() const {
    QStringList names;
    for (const auto& line : calls())
        names.append(line.section(QLatin1Char(' '), 0, 0));
    return names;
}

void SimulatorFixture::clearCalls() {
    QFile file(callLogPath());
    if (file.exists() && !file.resize(0))
        qFatal("SimulatorFixture: cannot truncate %s", qPrintable(callLogPath()));
}

bool SimulatorFixture::hasStoredState() const {
    return QFile::exists(statePath());
}

QStringList SimulatorFixture::readStateSection(int reader) const {
    QFile file(statePath());
    if (!file.open(QIODevice::ReadOnly)) {
        QTest::qFail("nothing stored: the simulator has not written its state file yet", __FILE__,
                     __LINE__);
        return {};
    }
    QStringList section;
    int index = -1;
    for (const auto& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.section(QLatin1Char('#'), 0, 0).simplified();
        if (line.startsWith(QLatin1String("reader ")))
            ++index;
        else if (index == reader && !line.isEmpty())
            section.append(line);
    }
    if (index < reader)
        QTest::qFail(qPrintable(QStringLiteral("the state file has no reader %1").arg(reader)),
                     __FILE__, __LINE__);
    return section;
}

std::array<int16_t, 8> SimulatorFixture::storedRecord(int reader, const QString& recordName) const {
    for (const auto& line : readStateSection(reader)) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() == 9 && words.first() == recordName) {
            std::array<int16_t, 8> values{};
            for (int i = 0; i < 8; ++i)
                values[i] = static_cast<int16_t>(words[i + 1].toInt());
            return values;
        }
    }
    QTest::qFail(
        qPrintable(QStringLiteral("no stored record %1 for reader %2").arg(recordName).arg(reader)),
        __FILE__, __LINE__);
    return {};
}

int SimulatorFixture::storedAddress(int reader) const {
    for (const auto& line : readStateSection(reader)) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() == 2 && words.first() == QLatin1String("address"))
            return words[1].toInt();
    }
    QTest::qFail(qPrintable(QStringLiteral("no stored address for reader %1").arg(reader)),
                 __FILE__, __LINE__);
    return -1;
}

QString SimulatorFixture::scenarioPath() const {
    return dir_.filePath(QStringLiteral("scenario.txt"));
}
QString SimulatorFixture::statePath() const {
    return dir_.filePath(QStringLiteral("velconsim.state"));
}
QString SimulatorFixture::callLogPath() const {
    return dir_.filePath(QStringLiteral("calls.log"));
}

QProcessEnvironment SimulatorFixture::processEnvironment(const QString& faults) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELCONSIM_SCENARIO"), scenarioPath());
    env.insert(QStringLiteral("VELCONSIM_STATE"), statePath());
    env.insert(QStringLiteral("VELCONSIM_CALLLOG"), callLogPath());
    if (faults.isEmpty())
        env.remove(QStringLiteral("VELCONSIM_FAULTS"));
    else
        env.insert(QStringLiteral("VELCONSIM_FAULTS"), faults);
    return env;
}

QString SimulatorFixture::usbReader(int address, int versionWord, const QString& body) {
    return readerLines(QStringLiteral("reader usb\n"), address, versionWord, body);
}

QString SimulatorFixture::rs232Reader(int port, int address, int versionWord, const QString& body) {
    return readerLines(QStringLiteral("reader rs232\nport %1\n").arg(port), address, versionWord,
                       body);
}

QString SimulatorFixture::record(const QString& name, const std::array<int16_t, 8>& values) {
    QString line = name;
    for (const int16_t v : values)
        line += QLatin1Char(' ') + QString::number(v);
    return line + QLatin1Char('\n');
}

QString SimulatorFixture::factoryRecord(const QString& name, const std::array<int16_t, 8>& values) {
    return QStringLiteral("factory ") + record(name, values);
}

QStringList SimulatorFixture::recordNames() {
    return {QStringLiteral("Flags"),        QStringLiteral("Flags2"),
            QStringLiteral("Flags3"),       QStringLiteral("IDBitCnts"),
            QStringLiteral("IDDispParms"),  QStringLiteral("IDDispParms2"),
            QStringLiteral("IDDispParms3"), QStringLiteral("TimeParms"),
            QStringLiteral("LEDCtrl")};
}
