// Each reader parameter travels between its place in the reader's records, its control and its
// line of a configuration file; the form alone, without a window.
#include "files/configfile.h"
#include "modelfixture.h"
#include "reader/readerparameters.h"

#include <QtTest>

#include <set>
#include <utility>

namespace {

using readerparameters::Encoding;
using readerparameters::Parameter;
using readerparameters::RecordId;
using readerparameters::Rule;

constexpr std::array kRecords{RecordId::IdDisp,  RecordId::Led,    RecordId::IdDisp2,
                              RecordId::IdDisp3, RecordId::Flags2, RecordId::IdBits,
                              RecordId::Flags,   RecordId::Time,   RecordId::Flags3};

// The simulator's name of a record: "GetFlags2" fetches "Flags2".
QString recordName(RecordId id) {
    return QString::fromUtf16(readerparameters::calls(id).getReason).mid(3);
}

// A USB reader whose records hold zeros, but one field.
QString readerWith(RecordId record, int offset, qint16 value) {
    QString body;
    for (const RecordId id : kRecords) {
        std::array<int16_t, 8> fields{};
        if (id == record)
            fields.at(static_cast<std::size_t>(offset / 2)) = value;
        body += SimulatorFixture::record(recordName(id), fields);
    }
    return SimulatorFixture::usbReader(0, 0x0561, body);
}

bool isBox(const Parameter& parameter) {
    return parameter.encoding == Encoding::Box || parameter.encoding == Encoding::Flag;
}

} // namespace

class TestReaderParameters : public QObject {
    Q_OBJECT
private slots:
    void everyLineOfAFileHoldsOneParameter();
    void everyParameterHasAPlaceOfItsOwn();
    void parameterTravelsBetweenReaderAndFile_data();
    void parameterTravelsBetweenReaderAndFile();
};

// Line 20 repeats line 18; every other line holds a parameter no other line holds.
void TestReaderParameters::everyLineOfAFileHoldsOneParameter() {
    QCOMPARE(ConfigFiles::lineCount(), 47);
    std::set<QString> seen;
    for (int line = 1; line <= ConfigFiles::lineCount(); ++line) {
        const QString field = ConfigFiles::lineField(line - 1);
        QVERIFY2(!field.isEmpty(), qPrintable(QStringLiteral("line %1").arg(line)));
        if (line == readerparameters::kRepeatedLine) {
            QCOMPARE(field, ConfigFiles::lineField(readerparameters::kRepeatedLineSource - 1));
            continue;
        }
        QVERIFY2(seen.insert(field).second, qPrintable(field + " on two lines"));
    }
    QCOMPARE(seen.size(), std::size_t{46});
    QCOMPARE(ConfigFiles::lineField(19), QStringLiteral("iIDLockOutTm"));
}

void TestReaderParameters::everyParameterHasAPlaceOfItsOwn() {
    std::set<std::pair<RecordId, int>> places;
    std::set<QString> controls;
    for (const Parameter& parameter : readerparameters::parameters()) {
        const QString name = QString::fromUtf16(parameter.control);
        QVERIFY2(parameter.offset >= 0 && parameter.offset <= 14 && parameter.offset % 2 == 0,
                 qPrintable(name));
        QVERIFY2(places.insert({parameter.record, parameter.offset}).second,
                 qPrintable(name + " shares its record field"));
        QVERIFY2(controls.insert(name).second, qPrintable(name + " is stated twice"));
    }
    // The model binds every parameter to a control of its kind, or the program ends at start.
    const FormModel model;
    QCOMPARE(model.parameterFields().size(), readerparameters::parameters().size());
}

void TestReaderParameters::parameterTravelsBetweenReaderAndFile_data() {
    QTest::addColumn<int>("index");
    const auto all = readerparameters::parameters();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].rule == Rule::None && all[i].encoding != Encoding::KeystrokeCode)
            QTest::newRow(QString::fromUtf16(all[i].control).toUtf8()) << static_cast<int>(i);
}

// The Read shows the reader's value and Save writes it on the parameter's line; a changed value
// is written to the parameter's place in the reader's permanent memory.
void TestReaderParameters::parameterTravelsBetweenReaderAndFile() {
    QFETCH(int, index);
    const Parameter& parameter = readerparameters::parameters()[static_cast<std::size_t>(index)];
    const qint16 stored = isBox(parameter) ? 1 : 1234;
    ModelFixture t;
    t.start(readerWith(parameter.record, parameter.offset, stored));
    t.connectUsb();
    const FormModel::ParameterField& field = t.model->parameterField(parameter);
    QCOMPARE(field.value(), QString::number(stored));
    if (parameter.line > 0) {
        const QList<QByteArray> lines = t.form->files.savedText().split('\n');
        const QByteArray shown = isBox(parameter) ? "1" : "\"1234\"";
        QCOMPARE(lines.at(parameter.line - 1).trimmed(), shown);
    }

    const qint16 changed = isBox(parameter) ? 0 : 4321;
    if (field.box)
        field.box->setState(changed);
    else
        field.text->setText(QString::number(changed));
    QCOMPARE(t.form->writing.write().status, WriteOutcome::Status::Written);
    const std::array<int16_t, 8> memory = t.sim.storedRecord(0, recordName(parameter.record));
    QCOMPARE(memory.at(static_cast<std::size_t>(parameter.offset / 2)), changed);
    QVERIFY2(t.messages.texts().isEmpty(), qPrintable(t.messages.texts().join(" | ")));
}

QTEST_GUILESS_MAIN(TestReaderParameters)
#include "tst_readerparameters.moc"
