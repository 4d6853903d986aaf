// "Config changed": ticked exactly while the form differs from the reader.
#include "modelfixture.h"
#include "readerwithbeep.h"

#include <QtTest>

namespace {
using R = SimulatorFixture;
} // namespace

class TestChangeDetection : public QObject {
    Q_OBJECT
private slots:
    void inactiveUntilTheFirstReadEnds();
    void editAndUndo();
    void greyedBoxDiffersFromTicked();
    void fieldsTheWriteSends_data();
    void fieldsTheWriteSends();
    void cardRemovedCharactersCountOnlyForRs232();
    void changeReaderClearsTheMark();
};

void TestChangeDetection::inactiveUntilTheFirstReadEnds() {
    ModelFixture t;
    t.start(readerWithBeep());
    t.model->bDspHex->setState(1);
    QCOMPARE(t.model->ConfigChanged->state(), 0);
    t.sim.clearCalls();
    t.model->iIDHoldTO->setText("1200");
    QVERIFY(!t.sim.callNames().contains(QStringLiteral("GetFlags")));
    // The first Read's cascades compare a half-copied form, yet nothing is marked.
    t.connectUsb();
    QCOMPARE(t.form->state.beforeFirstRead, false);
    QCOMPARE(t.model->ConfigChanged->state(), 0);
}

void TestChangeDetection::editAndUndo() {
    ModelFixture t;
    t.start(readerWithBeep());
    t.connectUsb();
    t.model->bBeepID->setState(0);
    QCOMPARE(t.model->ConfigChanged->state(), 1);
    t.model->bBeepID->setState(1);
    QCOMPARE(t.model->ConfigChanged->state(), 0);
    t.model->iIDHoldTO->setText("1000");
    QCOMPARE(t.model->ConfigChanged->state(), 1);
    t.model->iIDHoldTO->setText("900.4"); // rounds to what the reader holds
    QCOMPARE(t.model->ConfigChanged->state(), 0);
}

void TestChangeDetection::greyedBoxDiffersFromTicked() {
    ModelFixture t;
    t.start(readerWithBeep());
    t.connectUsb();
    t.model->bBeepID->setState(2);
    QCOMPARE(t.model->ConfigChanged->state(), 1);
}

void TestChangeDetection::fieldsTheWriteSends_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("IgnoreHW") << "IgnoreHW";
    QTest::newRow("iTPCfgFlg3") << "iTPCfgFlg3";
}

// A change to one of these alone must be written, so it must count as a change.
void TestChangeDetection::fieldsTheWriteSends() {
    QFETCH(QString, control);
    ModelFixture t;
    t.start(readerWithBeep());
    t.connectUsb();
    Control* c = t.model->find(control);
    QVERIFY(c);
    if (auto* box = dynamic_cast<CheckControl*>(c))
        box->setState(1 - box->state());
    else
        dynamic_cast<TextControl*>(c)->setText("44");
    QCOMPARE(t.model->ConfigChanged->state(), 1);
}

void TestChangeDetection::cardRemovedCharactersCountOnlyForRs232() {
    ModelFixture rs232;
    rs232.start(R::rs232Reader(3, 0, 0x0561, R::record("IDDispParms2", {0, 0, 0, 0, 13, 0, 0, 0})));
    rs232.model->ComMin->setText("3");
    rs232.model->ComMax->setText("0");
    rs232.model->CheckCnct232->setState(1);
    QCOMPARE(rs232.model->ConfigChanged->state(), 0);
    rs232.model->Combo6->setCurrentIndex(10);
    QCOMPARE(rs232.model->iCrdGnChr1->text(), QStringLiteral("10"));
    QCOMPARE(rs232.model->ConfigChanged->state(), 1);
    // One configuration run at a time: the first form lets its reader go.
    rs232.model->CheckCnct232->setState(0);

    ModelFixture usb;
    usb.start(readerWithBeep());
    usb.connectUsb();
    usb.model->iCrdGnChr0->setText("13");
    usb.model->bBeepID->setState(0);
    usb.model->bBeepID->setState(1);
    QCOMPARE(usb.model->ConfigChanged->state(), 0);
}

void TestChangeDetection::changeReaderClearsTheMark() {
    ModelFixture t;
    t.start(readerWithBeep(1) + readerWithBeep(2));
    t.connectUsb();
    t.model->bBeepID->setState(0);
    QCOMPARE(t.model->ConfigChanged->state(), 1);
    t.model->LuidList->setCurrentIndex(0);
    t.model->ChangeReader->click();
    QCOMPARE(t.model->ConfigChanged->state(), 0);
    QCOMPARE(t.model->bBeepID->state(), 1);
}

QTEST_GUILESS_MAIN(TestChangeDetection)
#include "tst_changedetection.moc"
