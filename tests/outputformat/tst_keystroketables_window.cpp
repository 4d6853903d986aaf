// A keystroke list on the window, typed into by a person.
#include "formfixture.h"
#include "model/keystroketables.h"

#include <QComboBox>
#include <QtTest>

class TestKeystrokeTablesWindow : public QObject {
    Q_OBJECT
private slots:
    void typingIntoAnEditableListAddsNothing();
};

// What the user types into an editable list and confirms adds an item to no list: the lists
// of a vocabulary share their rows, and typing only selects.
void TestKeystrokeTablesWindow::typingIntoAnEditableListAddsNothing() {
    FormFixture t;
    t.start();
    keystrokes::FillASCIIComboList(t.form().model.Combo5);
    keystrokes::FillASCIIComboList(t.form().model.Combo6);
    QComboBox* editable = t.widgets().Combo5;
    QComboBox* other = t.widgets().Combo6;
    t.form().model.Combo5->setEnabled(true);
    QVERIFY(t.person().show());
    QVERIFY(t.person().bringToFront(editable));
    editable->setFocus();
    QTest::keyClicks(editable, QStringLiteral("typed"));
    QTest::keyClick(editable, Qt::Key_Return);
    QCOMPARE(editable->count(), 128);
    QCOMPARE(editable->findText(QStringLiteral("typed")), -1);
    QCOMPARE(other->count(), 128);
    QCOMPARE(other->findText(QStringLiteral("typed")), -1);
    keystrokes::FillASCIIComboList(t.form().model.Combo5);
    QCOMPARE(editable->count(), 128);
    QCOMPARE(editable->currentIndex(), -1);
    QCOMPARE(t.form().model.Combo5->count(), 128);
}

QTEST_MAIN(TestKeystrokeTablesWindow)
#include "tst_keystroketables_window.moc"
