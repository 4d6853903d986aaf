// What a reader can do, known from its version word, and the controls each capability switches.
#include "modelfixture.h"
#include "reader/capabilities.h"

#include <QtTest>

namespace {

using C = Capability;
constexpr std::array kAll{C::FacHex,
                          C::ThirdLeadingKeystroke,
                          C::TrailingKeystrokes,
                          C::ReverseBytes,
                          C::Math64,
                          C::LedControl,
                          C::EuroKeypad,
                          C::Addressing};

QString has(const Capabilities& reader) {
    QStringList names;
    const QStringList all{"FacHex",
                          "ThirdLeadingKeystroke",
                          "TrailingKeystrokes",
                          "ReverseBytes",
                          "Math64",
                          "LedControl",
                          "EuroKeypad",
                          "Addressing"};
    for (std::size_t i = 0; i < kAll.size(); ++i)
        if (reader.has(kAll[i]))
            names << all.at(static_cast<qsizetype>(i));
    return names.join(u' ');
}

} // namespace

class TestCapabilities : public QObject {
    Q_OBJECT
private slots:
    void fromTheVersionWord_data();
    void fromTheVersionWord();
    void noReaderHasNone();
    void trailingListsFollowTheConnectedReader_data();
    void trailingListsFollowTheConnectedReader();
};

void TestCapabilities::fromTheVersionWord_data() {
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("capabilities");
    const QString from5 = "FacHex ThirdLeadingKeystroke TrailingKeystrokes ReverseBytes";
    QTest::newRow("1.9") << 0x0190 << "";
    QTest::newRow("2.0") << 0x0200 << "Addressing";
    QTest::newRow("2.1") << 0x0210 << "LedControl EuroKeypad Addressing";
    QTest::newRow("4.9") << 0x0495 << "LedControl EuroKeypad Addressing";
    QTest::newRow("5.0") << 0x0500 << from5 + " LedControl EuroKeypad Addressing";
    QTest::newRow("5.6") << 0x0561 << from5 + " Math64 LedControl EuroKeypad Addressing";
    QTest::newRow("6.0") << 0x0600 << from5 + " Math64 LedControl EuroKeypad Addressing";
    // Digits above 9 print as two characters: still version 5.10.
    QTest::newRow("5.10") << 0x05A1 << from5 + " Math64 LedControl EuroKeypad Addressing";
    QTest::newRow("first digit") << 0x1200 << "Addressing";
}

void TestCapabilities::fromTheVersionWord() {
    QFETCH(int, word);
    QFETCH(QString, capabilities);
    QCOMPARE(has(Capabilities(FirmwareVersion::fromWord(word))), capabilities);
}

void TestCapabilities::noReaderHasNone() {
    QCOMPARE(has(Capabilities()), QString());
    QCOMPARE(has(Capabilities::of(std::nullopt)), QString());
}

void TestCapabilities::trailingListsFollowTheConnectedReader_data() {
    QTest::addColumn<int>("word");
    QTest::addColumn<bool>("trailing");
    QTest::newRow("4.9") << 0x0491 << false;
    QTest::newRow("5.6") << 0x0561 << true;
    QTest::newRow("5.10") << 0x05A1 << true;
}

// Choosing a leading keystroke switches the trailing lists off again for a reader without
// them, and leaves them for a reader with them.
void TestCapabilities::trailingListsFollowTheConnectedReader() {
    QFETCH(int, word);
    QFETCH(bool, trailing);
    ModelFixture t;
    t.start(SimulatorFixture::usbReader(0, word));
    t.connectUsb();
    t.model->Combo8->setEnabled(true);
    t.model->Combo3->setCurrentIndex(4);
    QVERIFY(t.model->Combo3->currentIndex() == 4);
    QCOMPARE(t.model->Combo8->isEnabled(), trailing);
}

QTEST_GUILESS_MAIN(TestCapabilities)
#include "tst_capabilities.moc"
