// The two keystroke vocabularies, the fill of a list and the code lookup.
#include "model/controls.h"
#include "model/keystroketables.h"

#include <QSet>
#include <QtTest>

using keystrokes::asciiVocabulary;
using keystrokes::usbVocabulary;

class TestKeystrokeTables : public QObject {
    Q_OBJECT
private slots:
    void vocabulariesHaveUniqueTextsAndCodes();
    void spotItems_data();
    void spotItems();
    void everyUsbKeyFollowsTheUsageRule();
    void fillLeavesOneCopyAndNoSelection();
    void filledListsKeepTheirOwnSelection();
    void lookup_data();
    void lookup();
    void lookupStopsAtLastCodeIndex();
    void lookupInItemsAddedOneByOneSelectsEachMatch();
};

void TestKeystrokeTables::vocabulariesHaveUniqueTextsAndCodes() {
    QCOMPARE(usbVocabulary().size(), 133u);
    QCOMPARE(asciiVocabulary().size(), 128u);
    for (const auto* vocabulary : {&usbVocabulary(), &asciiVocabulary()}) {
        QSet<QString> texts;
        QSet<int> codes;
        for (const auto& item : *vocabulary) {
            texts.insert(item.text);
            codes.insert(item.code);
            QVERIFY(item.code >= 0 && item.code <= 255);
        }
        QCOMPARE(texts.size(), static_cast<qsizetype>(vocabulary->size()));
        QCOMPARE(codes.size(), static_cast<qsizetype>(vocabulary->size()));
        QCOMPARE(vocabulary->front().text, QStringLiteral("NONE"));
        QCOMPARE(vocabulary->front().code, 0);
    }
    for (std::size_t i = 0; i < asciiVocabulary().size(); ++i)
        QCOMPARE(asciiVocabulary()[i].code, static_cast<int>(i));
}

void TestKeystrokeTables::spotItems_data() {
    QTest::addColumn<bool>("usb");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("usb special1") << true << 1 << "special1" << 129;
    QTest::newRow("usb a") << true << 4 << "a" << 4;
    QTest::newRow("usb A") << true << 30 << "A" << 132;
    QTest::newRow("usb Z") << true << 55 << "Z" << 157;
    QTest::newRow("usb 1") << true << 56 << "1" << 30;
    QTest::newRow("usb 0") << true << 65 << "0" << 39;
    QTest::newRow("usb !") << true << 66 << "!" << 158;
    QTest::newRow("usb ENTER") << true << 76 << "ENTER" << 40;
    QTest::newRow("usb SPACE5") << true << 80 << "SPACE5" << 44;
    QTest::newRow("usb backslash") << true << 85 << "\\\\" << 49;
    QTest::newRow("usb semicolon") << true << 86 << "; SEMICOLON" << 51;
    QTest::newRow("usb grave") << true << 88 << "`" << 53;
    QTest::newRow("usb colon") << true << 97 << ": COLON" << 179;
    QTest::newRow("usb dblquote") << true << 98 << " DBLQUOTE" << 180;
    QTest::newRow("usb F1") << true << 103 << "F1" << 58;
    QTest::newRow("usb F12") << true << 114 << "F12" << 69;
    QTest::newRow("usb INSERT") << true << 117 << "INSERT" << 73;
    QTest::newRow("usb UP") << true << 126 << "UP" << 82;
    QTest::newRow("usb KP ENTER") << true << 131 << "KP ENTER" << 88;
    QTest::newRow("usb NULL") << true << 132 << "NULL" << 255;
    QTest::newRow("ascii SOH") << false << 1 << "SOH Start of Header" << 1;
    QTest::newRow("ascii US") << false << 31 << "US Unit Separator" << 31;
    QTest::newRow("ascii space") << false << 32 << "SP Space" << 32;
    QTest::newRow("ascii double quote") << false << 34 << "Double Quote" << 34;
    QTest::newRow("ascii single quote") << false << 39 << "' SNGLQUOTE" << 39;
    QTest::newRow("ascii plus") << false << 43 << "+ PLUS" << 43;
    QTest::newRow("ascii comma") << false << 44 << ", COMMA" << 44;
    QTest::newRow("ascii period") << false << 46 << "." << 46;
    QTest::newRow("ascii 0") << false << 48 << "0" << 48;
    QTest::newRow("ascii backslash") << false << 92 << "\\" << 92;
    QTest::newRow("ascii grave") << false << 96 << "`" << 96;
    QTest::newRow("ascii z") << false << 122 << "z" << 122;
    QTest::newRow("ascii DEL") << false << 127 << "DEL" << 127;
}

void TestKeystrokeTables::spotItems() {
    QFETCH(bool, usb);
    QFETCH(int, position);
    QFETCH(QString, text);
    QFETCH(int, code);
    const auto& item = (usb ? usbVocabulary() : asciiVocabulary()).at(position);
    QCOMPARE(item.text, text);
    QCOMPARE(item.code, code);
}

// A key item carries the usage of its key on the keyboard page, plus 128 for Shift.
void TestKeystrokeTables::everyUsbKeyFollowsTheUsageRule() {
    const QSet<int> notOffered{50, 57, 72, 83};
    for (const auto& item : usbVocabulary()) {
        const int usage = item.code >= 128 ? item.code - 128 : item.code;
        if (item.text.startsWith(QStringLiteral("special")) || item.text == u"NULL" ||
            item.code == 0)
            continue;
        QVERIFY2(usage >= 4 && usage <= 88, qPrintable(item.text));
        QVERIFY2(!notOffered.contains(usage), qPrintable(item.text));
    }
}

void TestKeystrokeTables::fillLeavesOneCopyAndNoSelection() {
    ListControl list(QStringLiteral("Combo3"));
    int handlerRuns = 0;
    list.onIndexChanged([&] { ++handlerRuns; });
    keystrokes::FillASCIIComboList(&list);
    list.setCurrentIndex(5);
    handlerRuns = 0;
    keystrokes::FillComboList(&list);
    keystrokes::FillComboList(&list);
    QCOMPARE(list.count(), 133);
    QCOMPARE(list.currentIndex(), -1);
    QCOMPARE(handlerRuns, 0);
    QCOMPARE(list.itemData(132).toInt(), 255);
    // The vocabulary's items are shared, not copied.
    QCOMPARE(list.items().constData(), keystrokes::usbItems().constData());
}

void TestKeystrokeTables::filledListsKeepTheirOwnSelection() {
    ListControl first(QStringLiteral("Combo3"));
    ListControl second(QStringLiteral("Combo4"));
    keystrokes::FillComboList(&first);
    keystrokes::FillComboList(&second);
    int secondRuns = 0;
    second.onIndexChanged([&] { ++secondRuns; });
    first.setCurrentIndex(4);
    QCOMPARE(second.currentIndex(), -1);
    second.setCurrentIndex(9);
    QCOMPARE(first.currentIndex(), 4);
    QCOMPARE(secondRuns, 1);
    // A refill of one list clears its own selection only.
    keystrokes::FillComboList(&first);
    QCOMPARE(first.currentIndex(), -1);
    QCOMPARE(second.currentIndex(), 9);
    QCOMPARE(second.currentText(), second.itemText(9));
    QCOMPARE(secondRuns, 1);
}

void TestKeystrokeTables::lookup_data() {
    QTest::addColumn<bool>("usb");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected"); // text selected afterwards
    QTest::newRow("usb ENTER") << true << "40"
                               << "ENTER";
    QTest::newRow("usb zero selects NONE") << true << "0"
                                           << "NONE";
    QTest::newRow("usb 50 is not offered") << true << "50"
                                           << "b";
    QTest::newRow("usb 57 is not offered") << true << "57"
                                           << "b";
    QTest::newRow("usb NULL, the last item") << true << "255"
                                             << "NULL";
    QTest::newRow("usb 4.0 is the code 4") << true << "4.0"
                                           << "a";
    QTest::newRow("usb 4.5 is no code") << true << "4.5"
                                        << "b";
    QTest::newRow("usb beyond any whole code") << true << "1e12"
                                               << "b";
    QTest::newRow("usb not a number") << true << "Text8"
                                      << "b";
    QTest::newRow("usb empty") << true << ""
                               << "b";
    QTest::newRow("ascii comma") << false << "44"
                                 << ", COMMA";
    QTest::newRow("ascii 200 is not offered") << false << "200"
                                              << "b";
    QTest::newRow("ascii DEL, the last item") << false << "127"
                                              << "DEL";
}

void TestKeystrokeTables::lookup() {
    QFETCH(bool, usb);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    ListControl list(QStringLiteral("Combo3"));
    usb ? keystrokes::FillComboList(&list) : keystrokes::FillASCIIComboList(&list);
    for (int position = 0; position < list.count(); ++position)
        if (list.itemText(position) == u"b")
            list.setCurrentIndex(position);
    int handlerRuns = 0;
    list.onIndexChanged([&] { ++handlerRuns; });
    const qint16 last =
        usb ? keystrokes::lastCodeIndexForUsb() : keystrokes::lastCodeIndexForAscii();
    keystrokes::codeLookup(&list, field, last);
    QCOMPARE(list.currentText(), expected);
    QCOMPARE(handlerRuns, expected == u"b" ? 0 : 1);
}

void TestKeystrokeTables::lookupStopsAtLastCodeIndex() {
    ListControl list(QStringLiteral("Combo8"));
    keystrokes::FillComboList(&list);
    keystrokes::codeLookup(&list, QStringLiteral("88"), 130);
    QCOMPARE(list.currentIndex(), -1);
    keystrokes::codeLookup(&list, QStringLiteral("88"), 131);
    QCOMPARE(list.currentText(), QStringLiteral("KP ENTER"));
    // Before any reader was read the lookup examines position 0 only.
    keystrokes::codeLookup(&list, QStringLiteral("40"), 0);
    QCOMPARE(list.currentText(), QStringLiteral("KP ENTER"));
}

// Items added one by one may repeat a code: each match is selected in turn, the last stays.
void TestKeystrokeTables::lookupInItemsAddedOneByOneSelectsEachMatch() {
    ListControl list(QStringLiteral("LuidList"));
    list.addItem(QStringLiteral("first"), 5);
    list.addItem(QStringLiteral("other"), 7);
    list.addItem(QStringLiteral("second"), 5);
    QStringList selected;
    list.onIndexChanged([&] { selected << list.currentText(); });
    list.setCurrentIndex(1);
    keystrokes::codeLookup(&list, QStringLiteral("5"), 2);
    QCOMPARE(selected, (QStringList{"other", "first", "second"}));
}

QTEST_GUILESS_MAIN(TestKeystrokeTables)
#include "tst_keystroketables.moc"
