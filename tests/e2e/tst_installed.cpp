// The program as a technician installs it: `cmake --install` into a temporary prefix, and the
// Debian package unpacked into another folder. Each installed tree runs unattended against
// the reader simulator it carries, finds Quorvex and its desktop entry and icons in place.
#include "hwgfile.h"
#include "support/simulator.h"

#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Installing and packing run on a busy machine; the program's runs must end by themselves.
constexpr int kBuildTimeoutMs = 600000;

struct Result {
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

// A program that does not end within timeoutMs (a message box waiting for a person) fails.
Result run(const QString& program, const QStringList& arguments,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
           const QString& workingDirectory = QString(), int timeoutMs = 60000) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDirectory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Result result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAll();
    return result;
}

// The environment of a program started from a desktop menu: nothing points it at the build.
QProcessEnvironment installedProgramEnvironment(const SimulatorFixture& sim) {
    QProcessEnvironment env = sim.processEnvironment();
    for (const char* name : {"LD_LIBRARY_PATH", "TORMELIN_PLUGIN_DIR", "TORMELIN_READER_LIBRARY"})
        env.remove(QString::fromLatin1(name));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// The shared objects the dynamic loader initialised (its own report, LD_DEBUG=files).
QStringList initialisedObjects(const QByteArray& output) {
    QStringList objects;
    for (const QByteArray& line : output.split('\n'))
        if (const int at = line.indexOf("calling init: "); at >= 0)
            objects << QString::fromLocal8Bit(line.mid(at + 14).trimmed());
    return objects;
}

} // namespace

class TestInstalled : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void treeHoldsTheProgramsFiles_data();
    void treeHoldsTheProgramsFiles();
    void iconsHaveTheirSizes_data();
    void iconsHaveTheirSizes();
    void desktopEntryIsValid_data();
    void desktopEntryIsValid();
    void packageNamesItsDependencies();
    void unattendedRunWritesTheReader_data();
    void unattendedRunWritesTheReader();
    void readerLibraryOnTheSystemPathWins();
    void getIdSplitsWithTheInstalledQuorvex();

private:
    void addTrees();

    QTemporaryDir work_;
    QString prefix_;   // cmake --install
    QString package_;  // the .deb file
    QString unpacked_; // dpkg-deb -x, its files under usr/
};

void TestInstalled::initTestCase() {
    QVERIFY(work_.isValid());
    prefix_ = work_.filePath("prefix");
    const Result installed =
        run(QStringLiteral(TORMELIN_CMAKE), {"--install", TORMELIN_BUILD_DIR, "--prefix", prefix_});
    QVERIFY2(installed.exitCode == 0, installed.output.constData());

    // Without Debian's tools only the installed tree is tried.
    if (QStandardPaths::findExecutable("dpkg-deb").isEmpty())
        return;
    const QString packaging = work_.filePath("packaging");
    const Result packed =
        run(QStringLiteral(TORMELIN_CPACK),
            {"-G", "DEB", "--config", TORMELIN_BUILD_DIR "/CPackConfig.cmake", "-B", packaging},
            QProcessEnvironment::systemEnvironment(), QString(), kBuildTimeoutMs);
    QVERIFY2(packed.exitCode == 0, packed.output.constData());
    const QStringList debs = QDir(packaging).entryList({"tormelin_*.deb"}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    package_ = QDir(packaging).filePath(debs.first());
    unpacked_ = work_.filePath("unpacked");
    const Result extracted = run("dpkg-deb", {"-x", package_, unpacked_});
    QVERIFY2(extracted.exitCode == 0, extracted.output.constData());
}

// Rows: the install prefix, and the package's /usr.
void TestInstalled::addTrees() {
    QTest::newRow("cmake --install") << prefix_;
    if (!unpacked_.isEmpty())
        QTest::newRow("package") << unpacked_ + "/usr";
}

void TestInstalled::treeHoldsTheProgramsFiles_data() {
    QTest::addColumn<QString>("root");
    addTrees();
}

void TestInstalled::treeHoldsTheProgramsFiles() {
    QFETCH(QString, root);
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    const auto has = [&files](const QString& pattern) {
        return !files.filter(QRegularExpression(QRegularExpression::anchoredPattern(pattern)))
                    .isEmpty();
    };
    QVERIFY2(has("bin/tormelin"), qPrintable(files.join('\n')));
    QVERIFY(QFileInfo(root + "/bin/tormelin").isExecutable());
    QVERIFY2(has("lib(/[^/]+)?/tormelin/libVelconAPI\\.so"), qPrintable(files.join('\n')));
    QVERIFY2(has("lib(/[^/]+)?/tormelin/plugins/libquorvex\\.so"), qPrintable(files.join('\n')));
    QVERIFY(has("share/applications/tormelin\\.desktop"));
    QVERIFY(has("share/doc/tormelin/README\\.md"));
    QVERIFY(has("share/doc/tormelin/README\\.simulator\\.md"));
    QVERIFY(has("share/tormelin/scenarios/demo\\.txt"));
    // The Ansible collection, where ansible-core looks for collections under /usr.
    for (const char* file : {"galaxy.yml", "README.md", "plugins/modules/reader_config.py",
                             "plugins/modules/reader_info.py", "plugins/action/reader_config.py",
                             "plugins/module_utils/tormelinctl.py"})
        QVERIFY2(has(QStringLiteral("share/ansible/collections/ansible_collections/tormelin/"
                                    "readers/") +
                     QRegularExpression::escape(QLatin1String(file))),
                 file);
    // Nothing of the build or the tests comes along.
    QVERIFY2(!has(".*(tst_|bench_|tormelin_icons|\\.a$|VelconPartial).*"),
             qPrintable(files.join('\n')));
}

void TestInstalled::iconsHaveTheirSizes_data() {
    QTest::addColumn<QString>("root");
    QTest::addColumn<int>("size");
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QTest::addRow("cmake --install %d", size) << prefix_ << size;
        if (!unpacked_.isEmpty())
            QTest::addRow("package %d", size) << unpacked_ + "/usr" << size;
    }
}

void TestInstalled::iconsHaveTheirSizes() {
    QFETCH(QString, root);
    QFETCH(int, size);
    const QImage icon(
        QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/tormelin.png").arg(root).arg(size));
    QCOMPARE(icon.size(), QSize(size, size));
}

void TestInstalled::desktopEntryIsValid_data() {
    QTest::addColumn<QString>("root");
    addTrees();
}

void TestInstalled::desktopEntryIsValid() {
    QFETCH(QString, root);
    const QString entry = root + "/share/applications/tormelin.desktop";
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // It starts the installed program by name and shows the installed icon.
    QVERIFY(lines.contains("Exec=tormelin"));
    QVERIFY(lines.contains("Icon=tormelin"));
    QVERIFY(lines.contains("Type=Application"));
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed");
    const Result validated = run(validator, {entry});
    QVERIFY2(validated.exitCode == 0 && validated.output.trimmed().isEmpty(),
             validated.output.constData());
}

void TestInstalled::packageNamesItsDependencies() {
    if (package_.isEmpty())
        QSKIP("no package was built");
    const Result fields = run("dpkg-deb", {"-f", package_, "Package", "Version", "Depends"});
    QCOMPARE(fields.exitCode, 0);
    const QString text = QString::fromUtf8(fields.output);
    QVERIFY2(text.contains("Package: tormelin"), qPrintable(text));
    QVERIFY2(text.contains("Version: 4.4.1"), qPrintable(text));
    // Found by dpkg-shlibdeps in the program's and the plugin's libraries.
    QVERIFY2(text.contains("libqt6widgets6"), qPrintable(text));
    QVERIFY2(text.contains("libqt6serialport6"), qPrintable(text));
    QVERIFY2(text.contains("libc6"), qPrintable(text));
    QVERIFY2(text.contains("qt6-qpa-plugins"), qPrintable(text));
}

void TestInstalled::unattendedRunWritesTheReader_data() {
    QTest::addColumn<QString>("root");
    addTrees();
}

void TestInstalled::unattendedRunWritesTheReader() {
    QFETCH(QString, root);
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(0, 0x0561));
    const QString file = sim.dir() + "/reader.hwg";
    QVERIFY(writeHwgFile(file, hwgFile({{19, "\"1600\""}})));
    QProcessEnvironment env = installedProgramEnvironment(sim);
    env.insert("LD_DEBUG", "files");
    const Result result = run(root + "/bin/tormelin", {file}, env, sim.dir());
    QVERIFY2(result.finished, "the unattended run did not end by itself");
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(sim.storedRecord(0, "TimeParms")[1], 1600);
    QVERIFY(sim.callNames().contains(QStringLiteral("WriteCfg")));

    // The simulator came from the installed tree, not from the build. Quorvex is loaded at the
    // first GET ID, which the unattended run has no use for: it is not loaded at all. Nor are
    // the toolkit's image plugins: the run decodes no picture.
    const QStringList objects = initialisedObjects(result.output);
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    const auto loadedFrom = [&](const QString& pattern) {
        return objects.filter(QRegularExpression(pattern)).size() == 1 &&
               objects.filter(QRegularExpression(pattern)).first().startsWith(realRoot);
    };
    QVERIFY2(loadedFrom("/tormelin/libVelconAPI\\.so$"), qPrintable(objects.join('\n')));
    QVERIFY2(objects.filter(QRegularExpression("libquorvex\\.so$")).isEmpty(),
             qPrintable(objects.join('\n')));
    QVERIFY2(objects.filter(QRegularExpression("/imageformats/")).isEmpty(),
             qPrintable(objects.join('\n')));
}

// A maker's library on the system's library path is used before the simulator installed
// with the program (LD_LIBRARY_PATH stands in for the system's folders here).
void TestInstalled::readerLibraryOnTheSystemPathWins() {
    QTemporaryDir system;
    QVERIFY(QFile::copy(TORMELIN_BIN_DIR "/libVelconAPI.so", system.filePath("libVelconAPI.so")));
    SimulatorFixture sim;
    sim.start(SimulatorFixture::usbReader(0, 0x0561));
    const QString file = sim.dir() + "/reader.hwg";
    QVERIFY(writeHwgFile(file, hwgFile({{19, "\"1700\""}})));
    QProcessEnvironment env = installedProgramEnvironment(sim);
    env.insert("LD_LIBRARY_PATH", system.path());
    env.insert("LD_DEBUG", "files");
    const Result result = run(prefix_ + "/bin/tormelin", {file}, env, sim.dir());
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(sim.storedRecord(0, "TimeParms")[1], 1700);
    const QStringList objects =
        initialisedObjects(result.output).filter(QRegularExpression("libVelconAPI\\.so$"));
    QCOMPARE(objects,
             QStringList{QFileInfo(system.filePath("libVelconAPI.so")).canonicalFilePath()});
}

// A technician's GET ID at the installed program's window (tests/e2e/getidperson.cpp, preloaded):
// the demo card is split by the Quorvex installed beside the program, loaded at that first use.
void TestInstalled::getIdSplitsWithTheInstalledQuorvex() {
    SimulatorFixture sim;
    // A reader in quiet mode, so that GET ID is available at once.
    sim.start(SimulatorFixture::usbReader(
        0, 0x0561, SimulatorFixture::record("Flags", {0, 0, 0, 1, 0, 0, 0, 1})));
    const QString report = sim.dir() + "/card-fields.txt";
    QProcessEnvironment env = installedProgramEnvironment(sim);
    env.insert("LD_PRELOAD", TORMELIN_GETID_PERSON);
    env.insert("GETID_PERSON_REPORT", report);
    env.insert("TORMELIN_MESSAGE_LOG", sim.dir() + "/messages.txt");
    env.insert("LD_DEBUG", "files");
    // The preloaded module comes before the sanitizers' run-time in a checked build.
    if (env.contains("ASAN_OPTIONS"))
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    const Result result = run(prefix_ + "/bin/tormelin", {}, env, sim.dir());
    QVERIFY2(result.finished, "the program did not end by itself");
    QCOMPARE(result.exitCode, 0);

    QFile fields(report);
    QVERIFY2(fields.open(QIODevice::ReadOnly | QIODevice::Text),
             result.output.right(4000).constData());
    QCOMPARE(QString::fromUtf8(fields.readAll()).split('\n'),
             (QStringList{"26 bits: 00.00.00.00.02.5F.4C.31.", "PFFFFFFFFIIIIIIIIIIIIIIIIP", "47",
                          "42520", ""}));
    QVERIFY(!QFile::exists(sim.dir() + "/messages.txt"));
    QVERIFY(sim.callNames().contains(QStringLiteral("GetActiveID")));

    const QStringList objects = initialisedObjects(result.output);
    const QString realRoot = QFileInfo(prefix_).canonicalFilePath();
    const QStringList quorvex = objects.filter(QRegularExpression("/libquorvex\\.so$"));
    QCOMPARE(quorvex.size(), 1);
    QVERIFY2(quorvex.first().startsWith(realRoot + "/lib"), qPrintable(quorvex.first()));
}

QTEST_GUILESS_MAIN(TestInstalled)
#include "tst_installed.moc"
