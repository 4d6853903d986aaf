// The output options' rules below a person's reach: a greyed box counts as not ticked for
// the controls that follow it.
#include "modelfixture.h"
#include "optionsreader.h"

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

} // namespace

class TestOptionRules : public QObject {
    Q_OBJECT
private slots:
    void greyedBoxIsNotTicked_data();
    void greyedBoxIsNotTicked();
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

QTEST_GUILESS_MAIN(TestOptionRules)
#include "tst_optionrules.moc"
