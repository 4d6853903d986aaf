// The output options' rules below a person's reach: a greyed box counts as not ticked for
// the controls that follow it; an edit of a parameter runs what the parameter's row says.
#include "model/numbertext.h"
#include "modelfixture.h"
#include "optionsreader.h"
#include "reader/readerparameters.h"

#include <QtTest>

namespace {

// Controls of the list that are not in the wanted state.
QStringList notEnabled(ModelFixture& t, const QStringList& names, bool wanted) {
    QStringList wrong;
    for (const QString& name : names)
        if (t.model->find(name)->isEnabled() != wanted)
            wrong << name;
    return wrong;
}

// The comparisons with the reader so far: each fetches the reader's LED record.
qsizetype comparisons(ModelFixture& t) {
    return t.sim.callNames().count(QStringLiteral("GetLEDCtrl"));
}

// A text the leaving correction of the field would change, so that an edit that corrected it
// shows; another number for a field without one.
QString editedText(const readerparameters::Parameter& parameter, const QString& text) {
    switch (parameter.leavingCorrection) {
    case readerparameters::LeavingCorrection::HoldTimeMinimum:
        return QStringLiteral("100");
    case readerparameters::LeavingCorrection::ParityBitCount:
        return QStringLiteral("16");
    case readerparameters::LeavingCorrection::None:
        break;
    }
    return numbertext::text(numbertext::value16(text) + 1);
}

} // namespace

class TestOptionRules : public QObject {
    Q_OBJECT
private slots:
    void greyedBoxIsNotTicked_data();
    void greyedBoxIsNotTicked();
    void editRunsWhatTheRowSays_data();
    void editRunsWhatTheRowSays();
};

void TestOptionRules::greyedBoxIsNotTicked_data() {
    addDependentControlRows();
}

void TestOptionRules::greyedBoxIsNotTicked() {
    QFETCH(QString, box);
    QFETCH(QStringList, controls);
    QFETCH(bool, enabledWhenTicked);
    ModelFixture t;
    t.start(optionsReader());
    t.connectUsb();
    auto* checkBox = t.control<CheckControl>(box);
    QVERIFY(checkBox);
    checkBox->setState(checkBox->state() == 1 ? 0 : 1);
    checkBox->setState(2);
    QCOMPARE(notEnabled(t, controls, !enabledWhenTicked), QStringList());
}

void TestOptionRules::editRunsWhatTheRowSays_data() {
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < readerparameters::parameters().size(); ++i)
        QTest::newRow(qPrintable(QString::fromUtf16(readerparameters::parameters()[i].control)))
            << int(i);
}

// Editing a parameter's control runs the change detection when its row says so, and then
// marks the form changed wherever the write would send the edit; nothing else happens to the
// edited text: a correction waits for a person to leave the field.
void TestOptionRules::editRunsWhatTheRowSays() {
    QFETCH(int, row);
    const readerparameters::Parameter& parameter =
        readerparameters::parameters()[static_cast<std::size_t>(row)];
    ModelFixture t;
    t.start(optionsReader());
    t.connectUsb();
    const FormModel::ParameterField& field = t.model->parameterField(parameter);
    QCOMPARE(t.model->ConfigChanged->state(), 0);
    const qsizetype before = comparisons(t);
    if (field.text) {
        const QString edited = editedText(parameter, field.text->text());
        field.text->setText(edited);
        QCOMPARE(field.text->text(), edited);
    } else {
        field.box->setState(field.box->isChecked() ? 0 : 1);
    }
    if (!parameter.editRunsChangeDetection) {
        QCOMPARE(comparisons(t), before);
        QCOMPARE(t.model->ConfigChanged->state(), 0);
        return;
    }
    QVERIFY(comparisons(t) > before);
    // The special format's flags are sent as "Fac Hex" says, the LED colours only under LED
    // control: an edit of them alone sends nothing else.
    if (parameter.rule == readerparameters::Rule::None)
        QCOMPARE(t.model->ConfigChanged->state(), 1);
}

QTEST_GUILESS_MAIN(TestOptionRules)
#include "tst_optionrules.moc"
