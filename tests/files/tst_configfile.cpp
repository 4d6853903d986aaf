// Configuration files: the 47-line format byte for byte, Save, Save As and Open through the
// dialog service, the reading rule of every line, the keystroke lookups, and the loads and
// saves that fail without harming the form or an earlier file.
#include "files/configfile.h"
#include "model/textfile.h"
#include "modelfixture.h"
#include "oddfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

using R = SimulatorFixture;

// A USB reader's configuration as Save writes it: counts of 2 leading and 1 trailing
// keystroke, a greyed "Ignore H/W data inversion override", "Text8" on the card-removed lines.
const QString kFixture = QStringLiteral(TORMELIN_SOURCE_DIR "/tests/files/fixtures/usb-reader.hwg");

// The field of each line, in file order; line 20 is the lock-out time again.
const QStringList& fileOrder() {
    static const QStringList names{
        "iFACIDDelim",        "iELDelim",     "iIDDispLen",    "iFACDispLen",  "iLeadParityBitCnt",
        "iTrailParityBitCnt", "iIDBitCnt",    "iTotalBitCnt",  "bFixLenDsp",   "bFrcBitCntEx",
        "bStripFac",          "bSndFac",      "bUseDelFac2Id", "bNoUseELChar", "bSndOnRx",
        "bHaltKBSnd",         "iBitStrmTO",   "iIDLockOutTm",  "iIDHoldTO",    "iIDLockOutTm",
        "iUSBKeyPrsTm",       "iUSBKeyRlsTm", "iLeadChrCnt",   "iLeadChr0",    "iLeadChr1",
        "iLeadChr2",          "bDspHex",      "bWiegInvData",  "bAppCtrlsLED", "iRedLEDState",
        "iGrnLEDState",       "IgnoreHW",     "iCrdGnChr0",    "iCrdGnChr1",   "bBeepID",
        "bRevWiegBits",       "bRevBytes",    "bUseNumKP",     "bSndSFON",     "bSndSFFC",
        "bSndSFID",           "iTrailChrCnt", "iTrailChr0",    "iTrailChr1",   "iTrailChr2",
        "bPrxProEm",          "bUse64Bit"};
    return names;
}

// The 46 distinct fields a file carries.
QStringList fileFields() {
    QStringList names = fileOrder();
    names.removeAt(19);
    return names;
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read ") + path.toUtf8() + '>';
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file of these lines, each ending CR LF.
QByteArray hwg(const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

QList<QByteArray> fixtureLines() {
    QList<QByteArray> lines = readBytes(kFixture).split('\n');
    lines.removeLast();
    for (QByteArray& line : lines)
        line.chop(1); // CR
    return lines;
}

// The fixture with some lines (counted from 1) replaced.
QByteArray fixtureWith(const QList<std::pair<int, QByteArray>>& changes) {
    QList<QByteArray> lines = fixtureLines();
    for (const auto& [number, text] : changes)
        lines[number - 1] = text;
    return hwg(lines);
}

TextControl* textField(ModelFixture& t, const QString& name) {
    return t.control<TextControl>(name);
}
CheckControl* checkBox(ModelFixture& t, const QString& name) {
    return t.control<CheckControl>(name);
}

// Each file field's text, or its check box's state.
QMap<QString, QString> fields(ModelFixture& t) {
    QMap<QString, QString> values;
    for (const QString& name : fileFields()) {
        if (TextControl* field = textField(t, name))
            values[name] = field->text();
        else
            values[name] = QString::number(checkBox(t, name)->state());
    }
    return values;
}

// The file fields and whatever else a load could touch: the lists, the change flag, the
// fields a file does not carry.
QMap<QString, QString> everything(ModelFixture& t) {
    QMap<QString, QString> values = fields(t);
    for (int i = 1; i <= 10; ++i) {
        const QString name = QStringLiteral("Combo%1").arg(i);
        const ListControl* list = t.control<ListControl>(name);
        values[name] = QStringLiteral("%1 of %2, %3")
                           .arg(list->currentIndex())
                           .arg(list->count())
                           .arg(list->isEnabled() ? "enabled" : "disabled");
    }
    values["ConfigChanged"] = QString::number(t.model->ConfigChanged->state());
    values["iTPCfgFlg3"] = t.model->iTPCfgFlg3->text();
    values["LuidEntry"] = t.model->LuidEntry->text();
    return values;
}

// "name=value" for every entry that differs, sorted.
QStringList differences(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value())
            changed << it.key() + '=' + it.value();
    changed.sort();
    return changed;
}

QStringList folderEntries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QString inDir(ModelFixture& t, const QString& name) {
    return QDir(t.sim.dir()).filePath(name);
}

bool load(ModelFixture& t, const QByteArray& bytes) {
    const QString path = inDir(t, QStringLiteral("load.hwg"));
    writeBytes(path, bytes);
    return t.form->files.loadConfigData(path);
}

QByteArray saveAs(ModelFixture& t) {
    const QString path = inDir(t, QStringLiteral("saved.hwg"));
    t.messages.chooseFile(path);
    t.model->mnuFileSaveAs->click();
    return readBytes(path);
}

void open(ModelFixture& t, const QString& path) {
    t.messages.chooseFile(path);
    t.model->mnuFileOpen->click();
}

const QString kSaveFailure = QStringLiteral("Could not save the configuration to %1: ");

// Exactly one notice, with the application's title and only an OK button. Its text is
// expected with the file's absolute path for %1; when expected ends in ": ", the text begins
// so and goes on with the system's reason.
void verifyOneNotice(ModelFixture& t, const QString& expected, const QString& path) {
    QCOMPARE(t.messages.texts().size(), 1);
    const QString start = expected.arg(QFileInfo(path).absoluteFilePath());
    const QString shown = t.messages.texts().constFirst();
    if (start.endsWith(": "))
        QVERIFY2(shown.startsWith(start) && shown.size() > start.size(), qPrintable(shown));
    else
        QCOMPARE(shown, start);
    QCOMPARE(t.messages.titles(), QStringList{Messages::applicationTitle()});
    QCOMPARE(t.messages.shown().constFirst().box.buttons, Messages::Ok);
}

QString rs232Reader(int port) {
    return R::rs232Reader(port, 0, 0x0561,
                          R::record("IDDispParms", {44, 13, 0, 0, 0, 0, 0, 0}) +
                              R::record("IDDispParms2", {0, 0, 0, 0, 13, 10, 0, 0}) +
                              R::record("IDDispParms3", {0, 0, 0, 0, 0, 0, 0, 0}));
}

} // namespace

class TestConfigFile : public QObject {
    Q_OBJECT
private slots:
    void fixtureLoadsAndSavesByteForByte_data();
    void fixtureLoadsAndSavesByteForByte();
    void lineEndsAndLinesBeyond47_data();
    void lineEndsAndLinesBeyond47();
    void writtenFileHasItsForm();
    void writtenTextsTakeOneByteACharacter();
    void eachLineSetsItsField_data();
    void eachLineSetsItsField();
    void lockOutTimeComesFromLine20();
    void readingRules_data();
    void readingRules();
    void saveThenOpenGivesTheSameForm();
    void placeholderThirdLeadingKeystroke_data();
    void placeholderThirdLeadingKeystroke();
    void cardRemovedPlaceholderRoundTrips();
    void keystrokeCodeSelectsItsItem_data();
    void keystrokeCodeSelectsItsItem();
    void delimiterListsKeepTheirItems();
    void cardRemovedListsKeepTheirItems();
    void beforeAnyReaderTheListsStayEmpty();
    void loadingNeverWritesToTheReader();
    void unreadableFileChangesNothing_data();
    void unreadableFileChangesNothing();
    void linesAreReadWhole_data();
    void linesAreReadWhole();
    void failedSaveSaysSoAndLeavesNoFile();
    void failedSaveKeepsTheEarlierFile();
    void cancelledDialogTouchesNothing_data();
    void cancelledDialogTouchesNothing();
    void strictReadingTakesWhatTheWindowSaves_data();
    void strictReadingTakesWhatTheWindowSaves();
    void takenLinesLoadAsTheFileDoes();
};

void TestConfigFile::fixtureLoadsAndSavesByteForByte_data() {
    QTest::addColumn<bool>("useSaveAs");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("earlier"); // the target's bytes before; null: no file
    QTest::addColumn<QString>("chosen");     // the name given in the dialog; empty: target

    QTest::newRow("Save As, new file") << true << "copy.hwg" << QByteArray() << QString();
    QTest::newRow("Save As over an older file")
        << true << "copy.hwg" << QByteArray("old\r\n") << QString();
    // Without a suffix the Open dialog's filter would hide the file.
    QTest::newRow("Save As without a suffix adds .hwg")
        << true << "copy.hwg" << QByteArray() << "copy";
    QTest::newRow("Save As, a trailing full stop") << true << "copy.hwg" << QByteArray() << "copy.";
    QTest::newRow("Save As keeps another suffix")
        << true << "copy.txt" << QByteArray() << "copy.txt";
    QTest::newRow("Save, new Default.hwg") << false << "Default.hwg" << QByteArray() << QString();
    QTest::newRow("Save over an older Default.hwg")
        << false << "Default.hwg" << QByteArray("\"1\"\r\n0\r\n") << QString();
}

void TestConfigFile::fixtureLoadsAndSavesByteForByte() {
    QFETCH(bool, useSaveAs);
    QFETCH(QString, target);
    QFETCH(QByteArray, earlier);
    QFETCH(QString, chosen);
    ModelFixture t;
    t.start();
    const QString path = inDir(t, target);
    if (!earlier.isNull())
        writeBytes(path, earlier);
    QStringList expectedEntries = folderEntries(t.sim.dir());
    if (earlier.isNull())
        expectedEntries << target;
    expectedEntries.sort();

    open(t, kFixture);
    QCOMPARE(t.model->iFACIDDelim->text(), QStringLiteral("45"));
    QCOMPARE(t.model->IgnoreHW->state(), 2);
    if (useSaveAs) {
        t.messages.chooseFile(chosen.isEmpty() ? path : inDir(t, chosen));
        t.model->mnuFileSaveAs->click();
    } else {
        t.model->mnuFileSave->click();
    }

    QCOMPARE(readBytes(path), readBytes(kFixture));
    QCOMPARE(folderEntries(t.sim.dir()), expectedEntries);
    const QStringList titles = useSaveAs ? QStringList{"Open", "Save As"} : QStringList{"Open"};
    QCOMPARE(t.messages.fileDialogTitles(), titles);
    QCOMPARE(t.messages.texts(), QStringList());
    QCOMPARE(t.messages.unexpected(), QStringList());
}

void TestConfigFile::lineEndsAndLinesBeyond47_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray fixture = readBytes(kFixture);
    QByteArray lfOnly = fixture;
    lfOnly.replace("\r\n", "\n");

    QTest::newRow("CR LF") << fixture;
    QTest::newRow("LF only") << lfOnly;
    QTest::newRow("no line end after line 47") << fixture.chopped(2);
    QTest::newRow("50 lines") << fixture + hwg({"\"99\"", "1", "\"Text4\""});
    QTest::newRow("exactly 1 MiB, the 47 lines first") << paddedTo(fixture, 1024 * 1024);
    // Editors that save UTF-8 may begin the file with a byte-order mark.
    QTest::newRow("UTF-8 byte-order mark, CR LF") << "\xEF\xBB\xBF" + fixture;
    QTest::newRow("UTF-8 byte-order mark, LF only") << "\xEF\xBB\xBF" + lfOnly;
}

void TestConfigFile::lineEndsAndLinesBeyond47() {
    QFETCH(QByteArray, bytes);
    ModelFixture t;
    t.start();
    QVERIFY(load(t, bytes));
    QCOMPARE(saveAs(t), readBytes(kFixture));
    QCOMPARE(t.messages.texts(), QStringList());
}

void TestConfigFile::writtenFileHasItsForm() {
    ModelFixture t;
    t.start();
    FormModel& ui = *t.model;
    ui.iIDLockOutTm->setText("1234");
    ui.iIDDispLen->setText("");
    ui.iUSBKeyPrsTm->setText(" 4 \"5\" ");
    ui.bRevBytes->setState(2);
    ui.bUse64Bit->setState(1);

    const QByteArray bytes = saveAs(t);
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), 47);
    QCOMPARE(bytes.count("\r\n"), 47);
    QCOMPARE(bytes.count('\r'), 47);
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    for (QByteArray& line : lines)
        line.chop(1);

    QCOMPARE(lines.at(17), QByteArray("\"1234\""));
    QCOMPARE(lines.at(19), lines.at(17));
    QCOMPARE(lines.at(2), QByteArray("\"\""));
    QCOMPARE(lines.at(20), QByteArray("\" 4 \"5\" \""));
    QCOMPARE(lines.at(36), QByteArray("2"));
    QCOMPARE(lines.at(46), QByteArray("1"));
    for (int i = 0; i < 47; ++i) {
        const QByteArray& line = lines.at(i);
        if (checkBox(t, fileOrder().at(i)))
            QVERIFY2(line == "0" || line == "1" || line == "2", line.constData());
        else
            QVERIFY2(line.size() >= 2 && line.startsWith('"') && line.endsWith('"'),
                     line.constData());
    }
}

// A text is written one byte a character: Latin-1 as itself, any other character (each half
// of one beyond 16 bits too) as "?"; a text longer than the whole file usually is, whole.
void TestConfigFile::writtenTextsTakeOneByteACharacter() {
    ModelFixture t;
    t.start();
    t.model->iIDDispLen->setText(QStringLiteral("\u00e9\u20ac\U0001F600x"));
    const QString longText(3000, u'7');
    t.model->iIDLockOutTm->setText(longText);
    const QList<QByteArray> lines = saveAs(t).split('\n');
    QCOMPARE(lines.size(), 48);
    QCOMPARE(lines.at(2), QByteArray("\"\xe9???x\"\r"));
    QCOMPARE(lines.at(17), '"' + longText.toLatin1() + "\"\r");
    QCOMPARE(lines.at(46), QByteArray("0\r"));
}

// Each line, changed alone, changes its own field and no other.
void TestConfigFile::eachLineSetsItsField_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("changed");

    const QList<QByteArray> fixture = fixtureLines();
    for (int i = 0; i < 47; ++i) {
        const QString name = fileOrder().at(i);
        const bool quoted = fixture.at(i).startsWith('"');
        const QString value = quoted ? QStringLiteral("77") : fixture.at(i) == "2" ? "1" : "2";
        QStringList changed{name + '=' + value};
        if (i + 1 == 18)
            changed.clear(); // line 20 follows with the fixture's lock-out time
        if (name == "bSndSFFC")
            changed << "bSndSFON=" + value; // the hidden flag follows "Fac Hex"
        changed.sort();
        QTest::addRow("line %d %s", i + 1, qPrintable(name))
            << i + 1 << (quoted ? '"' + value.toLatin1() + '"' : value.toLatin1()) << changed;
    }
}

void TestConfigFile::eachLineSetsItsField() {
    QFETCH(int, line);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, changed);
    ModelFixture t;
    t.start();
    QVERIFY(load(t, readBytes(kFixture)));
    const QMap<QString, QString> before = fields(t);
    QVERIFY(load(t, fixtureWith({{line, text}})));
    QCOMPARE(differences(before, fields(t)), changed);
}

void TestConfigFile::lockOutTimeComesFromLine20() {
    ModelFixture t;
    t.start();
    QVERIFY(load(t, fixtureWith({{18, "\"1000\""}, {20, "\"3000\""}})));
    QCOMPARE(t.model->iIDLockOutTm->text(), QStringLiteral("3000"));
}

void TestConfigFile::readingRules_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("before"); // the field's text or state before the load
    QTest::addColumn<QString>("after");

    // Lines 9-16: the whole line is the state.
    QTest::newRow("9: 1") << 9 << QByteArray("1") << "0"
                          << "1";
    QTest::newRow("9: 0") << 9 << QByteArray("0") << "1"
                          << "0";
    QTest::newRow("9: greyed") << 9 << QByteArray("2") << "0"
                               << "2";
    QTest::newRow("9: quoted state ignored") << 9 << QByteArray("\"1\"") << "0"
                                             << "0";
    QTest::newRow("16: quoted state ignored") << 16 << QByteArray("\"0\"") << "1"
                                              << "1";
    QTest::newRow("9: 3 ignored") << 9 << QByteArray("3") << "1"
                                  << "1";
    QTest::newRow("12: -1 ignored") << 12 << QByteArray("-1") << "2"
                                    << "2";
    QTest::newRow("9: letter ignored") << 9 << QByteArray("x") << "1"
                                       << "1";
    QTest::newRow("9: number and letter ignored") << 9 << QByteArray("1x") << "0"
                                                  << "0";
    QTest::newRow("9: empty line clears") << 9 << QByteArray() << "1"
                                          << "0";
    QTest::newRow("9: blanks around") << 9 << QByteArray(" 1 ") << "0"
                                      << "1";
    QTest::newRow("9: 1.5 rounds to 2") << 9 << QByteArray("1.5") << "0"
                                        << "2";
    QTest::newRow("9: 0.5 rounds to 0") << 9 << QByteArray("0.5") << "1"
                                        << "0";
    QTest::newRow("9: 2.5 rounds to 2") << 9 << QByteArray("2.5") << "0"
                                        << "2";
    // Lines 27, 32, 35-41, 46, 47: quoted or bare.
    QTest::newRow("27: quoted 1") << 27 << QByteArray("\"1\"") << "0"
                                  << "1";
    QTest::newRow("27: bare 1") << 27 << QByteArray("1") << "0"
                                << "1";
    QTest::newRow("27: quoted 3 ignored") << 27 << QByteArray("\"3\"") << "1"
                                          << "1";
    QTest::newRow("27: bare 3 ignored") << 27 << QByteArray("3") << "1"
                                        << "1";
    QTest::newRow("27: quoted letter ignored") << 27 << QByteArray("\"x\"") << "1"
                                               << "1";
    QTest::newRow("32: quoted greyed") << 32 << QByteArray("\"2\"") << "0"
                                       << "2";
    QTest::newRow("35: quoted 0") << 35 << QByteArray("\"0\"") << "1"
                                  << "0";
    QTest::newRow("41: quoted 1") << 41 << QByteArray("\"1\"") << "0"
                                  << "1";
    QTest::newRow("47: quoted 1") << 47 << QByteArray("\"1\"") << "0"
                                  << "1";
    // Lines 28-31: the number the line begins with, 0 when none.
    QTest::newRow("28: single letter clears") << 28 << QByteArray("x") << "1"
                                              << "0";
    QTest::newRow("28: quoted word clears") << 28 << QByteArray("\"abc\"") << "1"
                                            << "0";
    QTest::newRow("28: quoted 1 and text") << 28 << QByteArray("\"1abc\"") << "0"
                                           << "1";
    QTest::newRow("28: bare 1") << 28 << QByteArray("1") << "0"
                                << "1";
    QTest::newRow("29: quoted 9 ignored") << 29 << QByteArray("\"9\"") << "1"
                                          << "1";
    QTest::newRow("30: quoted -1 ignored") << 30 << QByteArray("\"-1\"") << "1"
                                           << "1";
    QTest::newRow("31: quoted greyed") << 31 << QByteArray("\"2\"") << "0"
                                       << "2";
    QTest::newRow("31: quoted 1.5 rounds to 2") << 31 << QByteArray("\"1.5\"") << "0"
                                                << "2";
    // Text lines: the first and the last character go.
    QTest::newRow("1: quoted code") << 1 << QByteArray("\"44\"") << "0"
                                    << "44";
    QTest::newRow("1: empty quotes") << 1 << QByteArray("\"\"") << "5"
                                     << "";
    QTest::newRow("1: quotes inside kept") << 1 << QByteArray("\"4\"4\"") << ""
                                           << "4\"4";
    QTest::newRow("1: bare text") << 1 << QByteArray("1234") << ""
                                  << "23";
    QTest::newRow("1: two characters") << 1 << QByteArray("45") << "9"
                                       << "";
    QTest::newRow("1: one character") << 1 << QByteArray("7") << "9"
                                      << "";
    QTest::newRow("19: blanks kept") << 19 << QByteArray("\" 900 \"") << ""
                                     << " 900 ";
    QTest::newRow("24: code, no reader read") << 24 << QByteArray("\"4\"") << "0"
                                              << "4";
    // Lines 33 and 34: quoted, or one bare character.
    QTest::newRow("33: quoted placeholder") << 33 << QByteArray("\"Text8\"") << "13"
                                            << "Text8";
    QTest::newRow("33: one bare character") << 33 << QByteArray("7") << "Text8"
                                            << "7";
    QTest::newRow("34: quoted code") << 34 << QByteArray("\"10\"") << "Text8"
                                     << "10";
    QTest::newRow("34: empty line") << 34 << QByteArray() << "Text8"
                                    << "";
}

void TestConfigFile::readingRules() {
    QFETCH(int, line);
    QFETCH(QByteArray, text);
    QFETCH(QString, before);
    QFETCH(QString, after);
    ModelFixture t;
    t.start();
    const QString name = fileOrder().at(line - 1);
    TextControl* field = textField(t, name);
    CheckControl* box = checkBox(t, name);
    if (field)
        field->setText(before);
    else
        box->setState(before.toInt());

    QVERIFY(load(t, fixtureWith({{line, text}})));
    QCOMPARE(field ? field->text() : QString::number(box->state()), after);
    QCOMPARE(t.messages.texts(), QStringList());
}

void TestConfigFile::saveThenOpenGivesTheSameForm() {
    ModelFixture t;
    t.start();
    t.connectUsb();
    FormModel& ui = *t.model;
    // Two leading keystrokes and one trailing one, chosen in the lists.
    ui.Combo3->setCurrentIndex(findText(*ui.Combo3, "a"));
    ui.Combo4->setCurrentIndex(findText(*ui.Combo4, "A"));
    ui.Combo7->setCurrentIndex(0);
    ui.Combo8->setCurrentIndex(findText(*ui.Combo8, "ENTER"));
    ui.Combo9->setCurrentIndex(0);
    ui.Combo10->setCurrentIndex(0);
    ui.iLeadChrCnt->setText("2");
    ui.iTrailChrCnt->setText("1");
    const QList<std::pair<TextControl*, QString>> texts{
        {ui.iFACIDDelim, "54"},      {ui.iELDelim, "43"},         {ui.iIDDispLen, "8"},
        {ui.iFACDispLen, ""},        {ui.iLeadParityBitCnt, "2"}, {ui.iTrailParityBitCnt, "3"},
        {ui.iIDBitCnt, "24"},        {ui.iTotalBitCnt, "35"},     {ui.iBitStrmTO, "60"},
        {ui.iIDLockOutTm, "1500.5"}, {ui.iIDHoldTO, "950"},       {ui.iUSBKeyPrsTm, "&H1A"},
        {ui.iUSBKeyRlsTm, " 7 "}};
    for (const auto& [field, text] : texts)
        field->setText(text);
    const QList<std::pair<CheckControl*, int>> boxes{
        {ui.bFixLenDsp, 2},    {ui.bFrcBitCntEx, 1}, {ui.bStripFac, 1},    {ui.bSndFac, 0},
        {ui.bUseDelFac2Id, 1}, {ui.bNoUseELChar, 0}, {ui.bSndOnRx, 1},     {ui.bHaltKBSnd, 0},
        {ui.bDspHex, 1},       {ui.bWiegInvData, 2}, {ui.bAppCtrlsLED, 1}, {ui.iRedLEDState, 2},
        {ui.iGrnLEDState, 1},  {ui.IgnoreHW, 2},     {ui.bBeepID, 0},      {ui.bRevWiegBits, 1},
        {ui.bRevBytes, 2},     {ui.bUseNumKP, 1},    {ui.bSndSFFC, 1},     {ui.bSndSFID, 2},
        {ui.bPrxProEm, 1},     {ui.bUse64Bit, 2}};
    for (const auto& [box, state] : boxes)
        box->setState(state);
    const QMap<QString, QString> saved = fields(t);
    QCOMPARE(saved.value("iCrdGnChr0"), QStringLiteral("Text8"));
    QCOMPARE(saved.value("iLeadChr1"), QStringLiteral("132"));
    QCOMPARE(saved.value("iTrailChr0"), QStringLiteral("40"));
    QCOMPARE(saved.value("bSndSFON"), QStringLiteral("1"));
    const QString path = inDir(t, "roundtrip.hwg");
    t.messages.chooseFile(path);
    ui.mnuFileSaveAs->click();

    // Every field to something else, then the file back.
    for (const QString& name : fileFields()) {
        if (TextControl* field = textField(t, name))
            field->setText("x");
        else
            checkBox(t, name)->setState((checkBox(t, name)->state() + 1) % 3);
    }
    QCOMPARE(differences(saved, fields(t)).size(), 46);
    open(t, path);
    QCOMPARE(differences(saved, fields(t)), QStringList());
    QCOMPARE(t.messages.texts(), QStringList());
}

void TestConfigFile::placeholderThirdLeadingKeystroke_data() {
    QTest::addColumn<bool>("useSaveAs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("line26");
    QTest::addColumn<QString>("after");

    QTest::newRow("Save") << false << "Text4" << QByteArray("\"0\"") << "0";
    QTest::newRow("Save As") << true << "Text4" << QByteArray("\"Text4\"") << "Text4";
    QTest::newRow("Save, other case") << false << "text4" << QByteArray("\"text4\"") << "text4";
    QTest::newRow("Save, trailing blank")
        << false << "Text4 " << QByteArray("\"Text4 \"") << "Text4 ";
    QTest::newRow("Save, a code") << false << "5" << QByteArray("\"5\"") << "5";
}

void TestConfigFile::placeholderThirdLeadingKeystroke() {
    QFETCH(bool, useSaveAs);
    QFETCH(QString, text);
    QFETCH(QByteArray, line26);
    QFETCH(QString, after);
    ModelFixture t;
    t.start();
    t.model->iLeadChr2->setText(text);
    QByteArray bytes;
    if (useSaveAs) {
        bytes = saveAs(t);
    } else {
        t.model->mnuFileSave->click();
        bytes = readBytes(inDir(t, "Default.hwg"));
    }
    QCOMPARE(bytes.split('\n').at(25), line26 + '\r');
    QCOMPARE(t.model->iLeadChr2->text(), after);
}

void TestConfigFile::cardRemovedPlaceholderRoundTrips() {
    ModelFixture t;
    t.start();
    QCOMPARE(t.model->iCrdGnChr0->text(), QStringLiteral("Text8"));
    t.model->mnuFileSave->click();
    const QList<QByteArray> lines = readBytes(inDir(t, "Default.hwg")).split('\n');
    QCOMPARE(lines.at(32), QByteArray("\"Text8\"\r"));
    QCOMPARE(lines.at(33), QByteArray("\"Text8\"\r"));

    t.model->iCrdGnChr0->setText("13");
    t.model->iCrdGnChr1->setText("10");
    open(t, inDir(t, "Default.hwg"));
    QCOMPARE(t.model->iCrdGnChr0->text(), QStringLiteral("Text8"));
    QCOMPARE(t.model->iCrdGnChr1->text(), QStringLiteral("Text8"));
}

void TestConfigFile::keystrokeCodeSelectsItsItem_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("item");

    QTest::newRow("first leading") << 24 << "iLeadChr0"
                                   << "Combo3"
                                   << "4"
                                   << "a";
    QTest::newRow("second leading") << 25 << "iLeadChr1"
                                    << "Combo4"
                                    << "132"
                                    << "A";
    QTest::newRow("third leading") << 26 << "iLeadChr2"
                                   << "Combo7"
                                   << "30"
                                   << "1";
    QTest::newRow("first trailing") << 43 << "iTrailChr0"
                                    << "Combo8"
                                    << "40"
                                    << "ENTER";
    QTest::newRow("second trailing") << 44 << "iTrailChr1"
                                     << "Combo9"
                                     << "158"
                                     << "!";
    QTest::newRow("third trailing") << 45 << "iTrailChr2"
                                    << "Combo10"
                                    << "39"
                                    << "0";
    QTest::newRow("code with blanks") << 24 << "iLeadChr0"
                                      << "Combo3"
                                      << " 5 "
                                      << "b";
}

// A file that chooses one keystroke selects its item after a USB reader was read; the
// other lists show "NONE" from the file's zeros.
void TestConfigFile::keystrokeCodeSelectsItsItem() {
    QFETCH(int, line);
    QFETCH(QString, field);
    QFETCH(QString, list);
    QFETCH(QString, code);
    QFETCH(QString, item);
    ModelFixture t;
    t.start();
    t.connectUsb();
    QList<std::pair<int, QByteArray>> lines{{23, "\"0\""}, {24, "\"0\""}, {25, "\"0\""},
                                            {26, "\"0\""}, {42, "\"0\""}, {43, "\"0\""},
                                            {44, "\"0\""}, {45, "\"0\""}};
    lines << std::pair{line, '"' + code.toLatin1() + '"'};
    QVERIFY(load(t, fixtureWith(lines)));

    const ListControl* chosen = t.control<ListControl>(list);
    QCOMPARE(chosen->currentText(), item);
    QCOMPARE(chosen->count(), 133);
    QCOMPARE(textField(t, field)->text(), QString::number(chosen->currentData().toInt()));
    for (const char* other : {"Combo3", "Combo4", "Combo7", "Combo8", "Combo9", "Combo10"})
        if (list != QLatin1String(other))
            QVERIFY2(t.control<ListControl>(other)->currentIndex() == 0, other);
    QCOMPARE(t.messages.texts(), QStringList());
}

// The FAC/ID keystroke and the appended keystroke are not looked up: the lists keep their
// items while the fields hold the loaded codes.
void TestConfigFile::delimiterListsKeepTheirItems() {
    ModelFixture t;
    t.start();
    t.connectUsb();
    FormModel& ui = *t.model;
    QCOMPARE(ui.Combo1->currentText(), QStringLiteral("NONE"));
    QCOMPARE(ui.Combo2->currentText(), QStringLiteral("ENTER"));

    QVERIFY(load(t, fixtureWith({{2, "\"41\""}})));
    QCOMPARE(ui.iFACIDDelim->text(), QStringLiteral("45"));
    QCOMPARE(ui.Combo1->currentText(), QStringLiteral("NONE"));
    QCOMPARE(ui.iELDelim->text(), QStringLiteral("41"));
    QCOMPARE(ui.Combo2->currentText(), QStringLiteral("ENTER"));
    // The fixture's two leading keystrokes and one trailing one.
    QCOMPARE(ui.Combo3->currentText(), QStringLiteral("a"));
    QCOMPARE(ui.Combo4->currentText(), QStringLiteral("A"));
    QCOMPARE(ui.Combo7->currentText(), QStringLiteral("NONE"));
    QCOMPARE(ui.Combo8->currentText(), QStringLiteral("1"));
    QCOMPARE(ui.Combo9->currentText(), QStringLiteral("NONE"));
    QCOMPARE(ui.Combo10->currentText(), QStringLiteral("NONE"));
    QCOMPARE(ui.iLeadChrCnt->text(), QStringLiteral("2"));
    QCOMPARE(ui.iTrailChrCnt->text(), QStringLiteral("1"));
    QCOMPARE(t.messages.texts(), QStringList());
}

// After an RS-232 reader: the leading keystroke is looked up in the ASCII list, the
// card-removed characters are not looked up at all.
void TestConfigFile::cardRemovedListsKeepTheirItems() {
    ModelFixture t;
    t.start(rs232Reader(3));
    FormModel& ui = *t.model;
    ui.ComMin->setText("3");
    ui.ComMax->setText("0");
    ui.CheckCnct232->setState(1);
    QCOMPARE(ui.Combo5->currentText(), QStringLiteral("CR Carriage Return"));
    QCOMPARE(ui.Combo6->currentText(), QStringLiteral("LF Line Feed"));

    QVERIFY(load(t, fixtureWith({{33, "\"27\""}, {34, "\"9\""}})));
    QCOMPARE(ui.iCrdGnChr0->text(), QStringLiteral("27"));
    QCOMPARE(ui.iCrdGnChr1->text(), QStringLiteral("9"));
    QCOMPARE(ui.Combo5->currentText(), QStringLiteral("CR Carriage Return"));
    QCOMPARE(ui.Combo6->currentText(), QStringLiteral("LF Line Feed"));
    QCOMPARE(ui.Combo3->currentText(), QStringLiteral("EOT End of Transmission"));
    QCOMPARE(ui.Combo3->count(), 128);
}

void TestConfigFile::beforeAnyReaderTheListsStayEmpty() {
    ModelFixture t;
    t.start();
    open(t, kFixture);
    FormModel& ui = *t.model;
    for (ListControl* list : {ui.Combo1, ui.Combo2, ui.Combo3, ui.Combo4, ui.Combo5, ui.Combo6,
                              ui.Combo7, ui.Combo8, ui.Combo9, ui.Combo10}) {
        QVERIFY2(list->count() == 0, qPrintable(list->objectName()));
        QVERIFY2(list->currentIndex() == -1, qPrintable(list->objectName()));
    }
    QCOMPARE(ui.iLeadChrCnt->text(), QStringLiteral("2"));
    QCOMPARE(ui.iLeadChr0->text(), QStringLiteral("4"));
    QCOMPARE(ui.iLeadChr1->text(), QStringLiteral("132"));
    QCOMPARE(ui.iTrailChrCnt->text(), QStringLiteral("1"));
    QCOMPARE(ui.iTrailChr0->text(), QStringLiteral("30"));
    QCOMPARE(ui.bFixLenDsp->state(), 1);
    QCOMPARE(ui.iTotalBitCnt->text(), QStringLiteral("26"));
}

void TestConfigFile::loadingNeverWritesToTheReader() {
    ModelFixture t;
    t.start();
    t.connectUsb();
    QCOMPARE(t.model->ConfigChanged->state(), 0);
    t.sim.clearCalls();

    open(t, kFixture);
    const QStringList names = t.sim.callNames();
    QVERIFY(names.contains("GetFlags")); // the change detection compared form and reader
    for (const QString& name : names)
        QVERIFY2(!name.startsWith("Set") && name != "WriteCfg" && name != "ReadCfg",
                 qPrintable(name));
    QCOMPARE(t.model->ConfigChanged->state(), 1);
    QVERIFY(!t.sim.hasStoredState());
}

void TestConfigFile::unreadableFileChangesNothing_data() {
    QTest::addColumn<QString>("name");
    // null: no such file; "<folder>": a folder; "<fifo>": a named pipe; "<zero>": a link to
    // an endless device
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // %1: the file's path; ends in ": " when the
                                          // system's reason follows
    QTest::addColumn<bool>("throughOpen");

    QList<QByteArray> lines46 = fixtureLines();
    lines46.removeLast();
    const QString cannotRead = QStringLiteral("Cannot read the configuration file %1: ");
    const auto tooShort = [](int lines) {
        return QStringLiteral("The configuration file %1 has only ") + QString::number(lines) +
               QStringLiteral(" of its 47 lines; nothing was loaded.");
    };

    QTest::newRow("no such file") << "missing.hwg" << QByteArray() << cannotRead << false;
    QTest::newRow("no such file, Open") << "missing.hwg" << QByteArray() << cannotRead << true;
    QTest::newRow("a folder") << "folder.hwg" << QByteArray("<folder>") << cannotRead << false;
    QTest::newRow("46 lines") << "short.hwg" << hwg(lines46) << tooShort(46) << false;
    QTest::newRow("46 lines, Open") << "short.hwg" << hwg(lines46) << tooShort(46) << true;
    QTest::newRow("46 lines, no line end after the last")
        << "short.hwg" << hwg(lines46).chopped(2) << tooShort(46) << false;
    QTest::newRow("empty file") << "empty.hwg" << QByteArray("") << tooShort(0) << false;
    QByteArray crAlone = readBytes(kFixture);
    crAlone.replace("\r\n", "\r");
    const QString crAloneMessage =
        QStringLiteral("The configuration file %1 ends its lines with CR alone, not with CR LF or "
                       "LF; nothing was loaded.");
    QTest::newRow("lines ended by CR alone") << "cr.hwg" << crAlone << crAloneMessage << false;
    QTest::newRow("lines ended by CR alone, Open") << "cr.hwg" << crAlone << crAloneMessage << true;
    QByteArray mixed = hwg(fixtureLines().mid(0, 29));
    for (const QByteArray& line : fixtureLines().mid(29))
        mixed += line + '\r';
    QTest::newRow("CR LF, then CR alone from line 30")
        << "mixed.hwg" << mixed << crAloneMessage << false;
    QTest::newRow("one line end") << "blank.hwg" << QByteArray("\r\n") << tooShort(1) << false;
    // Only a regular file of at most 1 MiB is read: a pipe would block the program for ever,
    // an endless device or a huge file would fill its memory.
    QTest::newRow("a named pipe") << "pipe.hwg" << QByteArray("<fifo>") << cannotRead << false;
    QTest::newRow("a named pipe, Open") << "pipe.hwg" << QByteArray("<fifo>") << cannotRead << true;
    QTest::newRow("an endless device") << "zero.hwg" << QByteArray("<zero>") << cannotRead << false;
    QTest::newRow("47 good lines in a file over 1 MiB")
        << "large.hwg" << paddedTo(readBytes(kFixture), 1024 * 1024 + 1) << cannotRead << false;
}

void TestConfigFile::unreadableFileChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(bool, throughOpen);
    ModelFixture t;
    t.start();
    t.connectUsb();
    t.model->Combo3->setCurrentIndex(findText(*t.model->Combo3, "b"));
    t.model->iTPCfgFlg3->setText("7");
    const QString path = inDir(t, name);
    std::unique_ptr<FifoWatch> fifo;
    if (bytes == "<folder>") {
        QVERIFY(QDir(t.sim.dir()).mkdir(name));
    } else if (bytes == "<fifo>") {
        fifo = std::make_unique<FifoWatch>(path);
        QVERIFY(fifo->created());
    } else if (bytes == "<zero>") {
        QVERIFY(linkToEndlessDevice(path));
    } else if (!bytes.isNull()) {
        writeBytes(path, bytes);
    }
    const QMap<QString, QString> before = everything(t);
    t.messages.clear();
    t.sim.clearCalls();

    if (throughOpen)
        open(t, path);
    else
        QVERIFY(!t.form->files.loadConfigData(path));

    if (fifo)
        QVERIFY2(!fifo->opened(), "the pipe was opened: without a writer that blocks");
    QCOMPARE(differences(before, everything(t)), QStringList());
    QCOMPARE(t.sim.callNames(), QStringList());
    verifyOneNotice(t, message, path);
}

void TestConfigFile::failedSaveSaysSoAndLeavesNoFile() {
    ModelFixture t;
    t.start();
    const QString path = inDir(t, "no such folder/copy.hwg");
    t.messages.chooseFile(path);
    t.model->mnuFileSaveAs->click();

    verifyOneNotice(t, kSaveFailure, path);
    QVERIFY(!QFileInfo::exists(inDir(t, "no such folder")));
}

// A save that breaks off after part of the file (here: the process may write no more than
// 100 bytes to a file) leaves the earlier file whole and no half-written one beside it.
void TestConfigFile::failedSaveKeepsTheEarlierFile() {
#ifdef Q_OS_UNIX
    ModelFixture t;
    t.start();
    QVERIFY(load(t, readBytes(kFixture)));
    const QString path = inDir(t, "Default.hwg");
    const QByteArray earlier = hwg({"\"good\""});
    writeBytes(path, earlier);
    const QStringList entries = folderEntries(t.sim.dir());

    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit previous = limit;
    limit.rlim_cur = 100;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    t.model->mnuFileSave->click();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(readBytes(path), earlier);
    QCOMPARE(folderEntries(t.sim.dir()), entries);
    verifyOneNotice(t, kSaveFailure, path);
#else
    QSKIP("needs a file size limit");
#endif
}

void TestConfigFile::cancelledDialogTouchesNothing_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::newRow("Open") << "mnuFileOpen"
                          << "Open";
    QTest::newRow("Save As") << "mnuFileSaveAs"
                             << "Save As";
}

void TestConfigFile::cancelledDialogTouchesNothing() {
    QFETCH(QString, action);
    QFETCH(QString, title);
    ModelFixture t;
    t.start();
    t.connectUsb();
    const QMap<QString, QString> before = everything(t);
    const QStringList entries = folderEntries(t.sim.dir());
    t.sim.clearCalls();
    t.messages.clear();

    t.messages.chooseFile(QString());
    t.control<ButtonControl>(action)->click();

    QCOMPARE(t.messages.fileDialogTitles(), QStringList{title});
    QCOMPARE(t.messages.unexpected(), QStringList());
    QCOMPARE(t.messages.texts(), QStringList());
    QCOMPARE(differences(before, everything(t)), QStringList());
    QCOMPARE(folderEntries(t.sim.dir()), entries);
    QCOMPARE(t.sim.callNames(), QStringList());
}

// The lines of a text file come back whole and in order, however long, up to the 1 MiB that
// the program reads at most; a single line past that is refused.
void TestConfigFile::linesAreReadWhole_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<bool>("refused");
    const QByteArray longLine(10000, 'x');
    const QByteArray budgetLine(1024 * 1024 - 4, 'y');
    QTest::newRow("a 10,000-character line between short ones")
        << "\"1\"\r\n" + longLine + "\r\n\"3\"\r\n"
        << QList<QByteArray>{"\"1\"", longLine, "\"3\""} << false;
    QTest::newRow("a long last line without line end")
        << "1\n" + longLine << QList<QByteArray>{"1", longLine} << false;
    QTest::newRow("a line that ends where 1 MiB does")
        << "12\n" + budgetLine + "\n"
        << QList<QByteArray>{"12", budgetLine} << false;
    QTest::newRow("one line of 1 MiB, then more") << QByteArray(1024 * 1024, 'z') + "\n1\n"
                                                  << QList<QByteArray>{} << true;
}

void TestConfigFile::linesAreReadWhole() {
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.txt");
    writeBytes(path, bytes);
    const textfile::Lines read = textfile::readLines(path, 3);
    QCOMPARE(read.problem.isEmpty(), !refused);
    QCOMPARE(read.lines, lines);
}

// Every file the window saved in the characterization runs, and the saved fixture, is taken
// by tormelinctl's strict reading as it is.
void TestConfigFile::strictReadingTakesWhatTheWindowSaves_data() {
    QTest::addColumn<QByteArray>("file");
    QFile fixture(kFixture);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QTest::newRow("usb-reader.hwg") << fixture.readAll();
    const QDir characterization(QStringLiteral(TORMELIN_SOURCE_DIR "/tests/e2e/characterization"));
    const QStringList names = characterization.entryList({"*.txt"}, QDir::Files, QDir::Name);
    QVERIFY(names.size() > 20);
    for (const QString& name : names) {
        QFile file(characterization.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        const qsizetype start = text.indexOf("-- Default.hwg\n");
        if (start < 0)
            continue; // the window saved nothing (no 47 lines to load)
        QByteArray saved = text.mid(start + qstrlen("-- Default.hwg\n"));
        if (const qsizetype end = saved.indexOf("\n-- "); end >= 0)
            saved.truncate(end + 1);
        QTest::newRow(qPrintable(name)) << saved;
    }
}

void TestConfigFile::strictReadingTakesWhatTheWindowSaves() {
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.hwg"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    textfile::Lines taken;
    QCOMPARE(ConfigFiles::strictRefusal(path, &taken), QString());
    // The lines taken are the file's, which a command then loads without reading it again.
    QCOMPARE(taken.lines.join("\r\n") + "\r\n", file);
}

void TestConfigFile::takenLinesLoadAsTheFileDoes() {
    textfile::Lines taken;
    QCOMPARE(ConfigFiles::strictRefusal(kFixture, &taken), QString());
    ModelFixture t;
    t.start();
    QVERIFY(t.form->files.loadConfigLines(kFixture, taken));
    const QByteArray fromTaken = t.form->files.savedText();
    QVERIFY(t.form->files.loadConfigData(kFixture));
    QCOMPARE(fromTaken, t.form->files.savedText());
    QCOMPARE(fromTaken, readBytes(kFixture));
    QCOMPARE(t.messages.texts(), QStringList());
}

QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
