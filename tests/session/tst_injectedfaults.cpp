// Every reader-library call of connecting, reading, writing and the factory reset made to
// fail once, one call at a time: the program must not crash, must not pass a failure off
// as success, and the reader's permanent memory must end up holding either its old or its
// new configuration, never part of each.
//
// With TORMELIN_FAULT_TABLE naming a file, each case appends a markdown row saying what
// the program did (scripts/fault-table.sh prints the whole table).
#include "modelfixture.h"

#include <QFile>
#include <QMap>
#include <QtTest>

namespace {

using R = SimulatorFixture;

enum class Operation { Connect, ConnectRs232, Read, Write, FactoryReset };

QString operationName(Operation op) {
    switch (op) {
    case Operation::Connect:
        return QStringLiteral("connect");
    case Operation::ConnectRs232:
        return QStringLiteral("RS-232 search");
    case Operation::Read:
        return QStringLiteral("read");
    case Operation::Write:
        return QStringLiteral("write");
    case Operation::FactoryReset:
        return QStringLiteral("factory reset");
    }
    return {};
}

const QString kFaultCode = QStringLiteral("1048600");

// Two USB readers (the second active after connecting), with factory defaults that differ
// from what they hold, so that a reset shows.
QString scenario() {
    const QString records = R::record("IDDispParms", {0, 40, 0, 0, 0, 0, 0, 0}) +
                            R::record("LEDCtrl", {1, 1, 0, 0, 0, 0, 0, 0}) +
                            R::record("IDDispParms2", {1, 4, 0, 0, 0, 0, 0, 0}) +
                            R::record("IDDispParms3", {1, 30, 0, 0, 0, 0, 0, 0}) +
                            R::record("Flags2", {1, 0, 0, 0, 0, 1, 0, 0}) +
                            R::record("Flags3", {0, 0, 0, 0, 0, 1, 0, 0}) +
                            R::record("IDBitCnts", {1, 1, 16, 26, 0, 0, 0, 0}) +
                            R::record("Flags", {0, 0, 0, 1, 0, 0, 0, 0}) +
                            R::record("TimeParms", {50, 900, 2000, 4, 4, 0, 0, 0}) +
                            R::factoryRecord("TimeParms", {40, 950, 1000, 8, 8, 0, 0, 0});
    return R::usbReader(3, 0x0561, records) + R::usbReader(2, 0x0561, records) +
           R::rs232Reader(3, 4, 0x0561, records);
}

QByteArray storedState(const ModelFixture& t) {
    QFile file(t.sim.statePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything the form shows of a configuration and a connection.
QMap<QString, QString> formSnapshot(ModelFixture& t) {
    QMap<QString, QString> shown;
    for (const auto& control : t.model->controls()) {
        const QString& name = control->objectName();
        if (name == u"LastErr")
            continue;
        if (auto* box = dynamic_cast<CheckControl*>(control.get()))
            shown[name] = QString::number(box->state());
        else if (auto* field = dynamic_cast<TextControl*>(control.get()))
            shown[name] = field->text();
        else if (auto* list = dynamic_cast<ListControl*>(control.get()))
            shown[name] =
                QString::number(list->currentIndex()) + u'/' + QString::number(list->count());
        else if (auto* option = dynamic_cast<OptionControl*>(control.get()))
            shown[name] = QString::number(option->isChecked());
    }
    return shown;
}

// What comes before the operation, without faults.
void prepare(ModelFixture& t, Operation op) {
    t.start(scenario());
    if (op == Operation::Connect)
        return;
    if (op == Operation::ConnectRs232) {
        t.model->ComMin->setText(QStringLiteral("1"));
        t.model->ComMax->setText(QStringLiteral("4"));
        return;
    }
    t.model->CheckCnct->setState(1);
    QVERIFY(t.model->CheckCnct->isChecked());
    // Stores permanent memory as it is, so that the state file shows the old configuration.
    QVERIFY(t.lib->SetLUID(t.lib->GetLUID()));
    if (op != Operation::Write)
        return;
    t.model->bBeepID->setState(1 - t.model->bBeepID->state());
    t.model->iIDHoldTO->setText(QStringLiteral("1200"));
    t.model->LuidEntry->setText(QStringLiteral("5"));
    QCOMPARE(t.model->ConfigChanged->state(), 1);
}

void perform(ModelFixture& t, Operation op) {
    switch (op) {
    case Operation::Connect:
        t.model->CheckCnct->setState(1);
        break;
    case Operation::ConnectRs232:
        t.model->CheckCnct232->setState(1);
        break;
    case Operation::Read:
        t.model->Command3->click();
        break;
    case Operation::Write:
        t.model->Command2->click();
        break;
    case Operation::FactoryReset:
        t.messages.answerNext(Messages::Yes);
        t.model->Command4->click();
        break;
    }
}

struct Run {
    QStringList calls;
    QByteArray stateBefore;
    QByteArray stateAfter;
    QMap<QString, QString> form;
    QStringList messages;
    QStringList reports; // the messages that are not questions
    QStringList unexpected;
    QString status;
};

// Runs the operation on a fresh form; faults: VELCONSIM_FAULTS for the operation alone.
Run run(Operation op, const QString& faults) {
    ModelFixture t;
    prepare(t, op);
    Run result;
    result.stateBefore = storedState(t);
    if (!faults.isEmpty())
        t.sim.setFaults(faults);
    t.sim.clearCalls();
    t.messages.clear();
    perform(t, op);
    result.calls = t.sim.callNames();
    result.stateAfter = storedState(t);
    result.form = formSnapshot(t);
    result.status = t.model->LastErr->text();
    for (const auto& shown : t.messages.shown()) {
        result.messages << shown.box.text;
        if (shown.box.buttons != (Messages::Yes | Messages::No))
            result.reports << shown.box.text;
    }
    // The error box asks OK or Cancel; either answer carries on the same way.
    for (const QString& text : t.messages.unexpected())
        if (!text.startsWith(u"An error >"))
            result.unexpected << text;
    return result;
}

// The baseline run of each operation, without faults: what a success looks like.
const Run& baseline(Operation op) {
    static QMap<Operation, Run> runs;
    if (!runs.contains(op))
        runs[op] = run(op, {});
    return runs[op];
}

// Short form of what the program showed.
QString describeMessages(const QStringList& messages) {
    QStringList parts;
    for (const QString& text : messages) {
        static const QRegularExpression errorBox(QStringLiteral("^An error >(.*) < was"));
        if (const auto match = errorBox.match(text); match.hasMatch())
            parts << QStringLiteral("error box \"%1\"").arg(match.captured(1));
        else
            parts << QStringLiteral("\"%1\"").arg(text.left(60));
    }
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

QStringList differences(const QMap<QString, QString>& a, const QMap<QString, QString>& b) {
    QStringList names;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (b.value(it.key()) != it.value())
            names << it.key();
    return names;
}

void appendRow(const QString& row) {
    const QString path = qEnvironmentVariable("TORMELIN_FAULT_TABLE");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(row.toUtf8() + '\n');
}

} // namespace

Q_DECLARE_METATYPE(Operation)

class TestInjectedFaults : public QObject {
    Q_OBJECT
private slots:
    void eachCallFailingOnce_data();
    void eachCallFailingOnce();
};

void TestInjectedFaults::eachCallFailingOnce_data() {
    QTest::addColumn<Operation>("op");
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("callNumber");
    for (Operation op : {Operation::Connect, Operation::ConnectRs232, Operation::Read,
                         Operation::Write, Operation::FactoryReset}) {
        const Run& success = baseline(op);
        QVERIFY2(success.status == u"Ok 0", qPrintable(success.status));
        QVERIFY2(success.messages.filter(QStringLiteral("An error >")).isEmpty(),
                 qPrintable(success.messages.join(" | ")));
        QMap<QString, int> seen;
        for (const QString& function : success.calls) {
            const int number = ++seen[function];
            if (function == u"GetLastLibErr") // the one call the library cannot fail
                continue;
            QTest::addRow("%s: %s #%d", qPrintable(operationName(op)), qPrintable(function), number)
                << op << function << number;
        }
    }
}

void TestInjectedFaults::eachCallFailingOnce() {
    QFETCH(Operation, op);
    QFETCH(QString, function);
    QFETCH(int, callNumber);
    const Run& success = baseline(op);
    const Run failed =
        run(op, QStringLiteral("%1:%2:%3:1").arg(function, kFaultCode).arg(callNumber));

    const bool oldState = failed.stateAfter == failed.stateBefore;
    const bool newState = failed.stateAfter == success.stateAfter;
    const bool reported = !failed.reports.isEmpty() || !failed.status.endsWith(u" 0");
    QStringList changedFields = differences(success.form, failed.form);
    // A comparison that could not fetch a record marks the form as changed: that errs on
    // the safe side (the program offers to write), it claims nothing.
    if (failed.form.value(QStringLiteral("ConfigChanged")) == u"1")
        changedFields.removeAll(QStringLiteral("ConfigChanged"));
    const QString memory = oldState && newState ? QStringLiteral("unchanged")
                           : oldState           ? QStringLiteral("old")
                           : newState           ? QStringLiteral("new")
                                                : QStringLiteral("MIX");
    appendRow(QStringLiteral("| %1 | %2 #%3 | %4 | %5 | %6 | %7 |")
                  .arg(operationName(op), function)
                  .arg(callNumber)
                  .arg(describeMessages(failed.messages), failed.status, memory,
                       changedFields.isEmpty() ? QStringLiteral("as without the fault")
                                               : changedFields.join(u' ')));

    QVERIFY2(failed.unexpected.isEmpty(), qPrintable(failed.unexpected.join(" | ")));
    QVERIFY2(oldState || newState, "permanent memory holds part of each configuration");
    // A write or reset that did not happen must say so.
    if ((op == Operation::Write || op == Operation::FactoryReset) && !newState)
        QVERIFY2(reported, qPrintable(describeMessages(failed.messages)));
    // A connection or read that shows something else than the reader holds must say so.
    // These functions return 0 both as a value and for a failure, and the library's last
    // error stays pending after later successes, so a failure of theirs cannot be told.
    static const QStringList zeroIsAValue{"GetActDev", "GetLUID", "rf_GetDevType", "GetDevName",
                                          "GetDID"};
    if (!changedFields.isEmpty() && !zeroIsAValue.contains(function))
        QVERIFY2(reported, qPrintable(changedFields.join(u' ')));
}

QTEST_GUILESS_MAIN(TestInjectedFaults)
#include "tst_injectedfaults.moc"
