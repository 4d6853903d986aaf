// Quorvex as the program uses it: the plugin is loaded from its file, the control is made by
// the factory's create() and every method is called by name through the meta-object system.
// Nothing of the component is included but its error type.
#include "filter/quorvexerror.h"

#include <QApplication>
#include <QLabel>
#include <QMetaMethod>
#include <QPluginLoader>
#include <QPointer>
#include <QWidget>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The directory comes from a macro that has to expand to a string literal, because it is joined to
// the file name by literal concatenation at compile time.
const char* const PluginFile = TORMELIN_PLUGIN_DIR "/libquorvex.so";

const QString Mask26 = QStringLiteral("PFFFFFFFFIIIIIIIIIIIIIIIIP");
const QString Mask24 = QStringLiteral("FFFFFFFFIIIIIIIIIIIIIIII");
const QString Mask34 = QStringLiteral("PFFFFFFFFFFFFFFFFIIIIIIIIIIIIIIIIP");
const QString Mask35 = QStringLiteral("PPFFFFFFFFFFFFFFFFIIIIIIIIIIIIIIIIP");

// Builds the long inputs from a short pattern, so that a row shows its length as a number, such as
// 32767, which is where several of the limits tested below lie.
QString repeated(const char* text, int times) {
    return QString::fromLatin1(text).repeated(times);
}

} // namespace

// One plugin instance and one control serve the whole run. QtTest calls initTestCase() first, then
// each test slot once for every row of its _data() slot, and cleanupTestCase() last. Test slots
// keep no results in the members, so a row does not depend on the row before it.
class TestQuorvex : public QObject {
    Q_OBJECT

private:
    QPluginLoader m_loader{QString::fromLatin1(PluginFile)};
    // Parent of the control under test. Deleting the form deletes the control with it, so the
    // control is never deleted directly.
    std::unique_ptr<QWidget> m_form;
    // A QPointer turns null by itself when its object is destroyed. cleanupTestCase() relies on
    // this to see that the control went away with the form.
    QPointer<QObject> m_control;

    // Runs a call by name that must fail with the component's error: its number and text.
    template <typename Call> void verifyError(Call call, int number, const char* text) {
        // The calls are direct, so an exception thrown by the component passes through
        // invokeMethod() and arrives here. The QtTest macros in this function return only from
        // this function, which is why callers check QTest::currentTestFailed() before they go on.
        try {
            QVERIFY2(call(), "the method was not found");
        } catch (const std::runtime_error& error) {
            // The catch by reference keeps the dynamic type of the exception. A different
            // runtime_error gives a null pointer here and is reported by the next line instead of
            // being read as a component error.
            const auto* quorvexError = dynamic_cast<const QuorvexError*>(&error);
            QVERIFY2(quorvexError, "not the component's error type");
            QCOMPARE(quorvexError->number(), number);
            QCOMPARE(QByteArray(error.what()), QByteArray(text));
            // Ends the expected path. Without this return, control would run on past the try block
            // into QFAIL and a correct error would be reported as a missing one.
            return;
        }
        QFAIL("the call returned without an error");
    }

private slots:
    // QtTest reserves these two names: the first slot runs before every test, the second after the
    // last one. If the first fails, QtTest skips the test slots, so none of them meets a null
    // m_control.
    void initTestCase();
    void cleanupTestCase();

    void metadata();
    void controlSurface();
    void methodOrder_data();
    void methodOrder();

    void mask_data();
    void mask();
    void maskWithSharedVariables_data();
    void maskWithSharedVariables();
    void doTheSplit_data();
    void doTheSplit();
    void binaryToDecimal_data();
    void binaryToDecimal();
    void decimal2Bin_data();
    void decimal2Bin();
    void dec2bin_data();
    void dec2bin();
    void hex2Bin_data();
    void hex2Bin();
    void binary_data();
    void binary();
    void hexToDec_data();
    void hexToDec();

    // Failing calls have their own slots, because they go through verifyError() and then check
    // what the call left in the caller's variables. The _data() slots above hold just the inputs
    // that must succeed.
    void doTheSplitErrors_data();
    void doTheSplitErrors();
    void binaryToDecimalErrors_data();
    void binaryToDecimalErrors();
    void decimal2BinErrors_data();
    void decimal2BinErrors();
    void dec2binErrors_data();
    void dec2binErrors();
    void hex2BinErrors_data();
    void hex2BinErrors();
    void binaryOverflow();
    void hexToDecErrors_data();
    void hexToDecErrors();
};

// Brings the control up as the program does: load the library, take its root object as the
// factory, and ask that for a control inside a parent widget. The order matters, since each step
// uses the result of the one before.
void TestQuorvex::initTestCase() {
    // Loading explicitly, before instance() is asked for, lets a failure be reported with the
    // loader's own error text.
    QVERIFY2(m_loader.load(), qPrintable(m_loader.errorString()));
    QObject* factory = m_loader.instance();
    QVERIFY(factory);
    m_form = std::make_unique<QWidget>();
    QObject* control = nullptr;
    // invokeMethod() finds the method by its name and by the type names given to the macros, so
    // these must be spelled as the factory declares them; a mismatch returns false. The direct
    // connection makes the call synchronous, which a return value needs.
    QVERIFY(QMetaObject::invokeMethod(factory, "create", Qt::DirectConnection,
                                      Q_RETURN_ARG(QObject*, control),
                                      Q_ARG(QWidget*, m_form.get())));
    // invokeMethod() returning true only says that create() was found and called. The pointer
    // started as null, so this check also catches a factory that made nothing.
    QVERIFY(control);
    m_control = control;
}

// Also runs when initTestCase() has failed. Both members may then still be null, and resetting an
// empty unique_ptr does nothing, so no second failure is added.
void TestQuorvex::cleanupTestCase() {
    m_form.reset();
    QVERIFY(m_control.isNull()); // the form owned the control
}

// QPluginLoader keeps the interface identifier at the top level of the metadata and puts the
// plugin's own JSON under "MetaData". An absent key reads as an empty string or object, so a
// missing entry shows up as a failed comparison.
void TestQuorvex::metadata() {
    const QJsonObject meta = m_loader.metaData();
    QCOMPARE(meta.value(QLatin1String("IID")).toString(), QStringLiteral("QuorvexOCX.Quorvex"));
    const QJsonObject own = meta.value(QLatin1String("MetaData")).toObject();
    QCOMPARE(own.value(QLatin1String("Version")).toString(), QStringLiteral("1.2.0.0"));
    QCOMPARE(own.value(QLatin1String("Description")).toString(),
             QStringLiteral("used to filter card data into proper fields"));
}

// Checks what a host form sees of the control: class name, parent, size, background and picture.
// The pixel sizes follow from 1440 twips to the inch at 96 pixels to the inch, which is 15 twips a
// pixel: 1170 / 15 = 78 and 1200 / 15 = 80.
void TestQuorvex::controlSurface() {
    auto* control = qobject_cast<QWidget*>(m_control.data());
    QVERIFY(control);
    QCOMPARE(control->metaObject()->className(), "Quorvex");
    QCOMPARE(control->parentWidget(), m_form.get());
    QCOMPARE(control->size(), QSize(78, 80)); // 1170 x 1200 twips
    // A child widget paints its Window colour only when this flag is set, so the colour compared
    // next would have no visible effect without it.
    QVERIFY(control->autoFillBackground());
    // The expected colour is read from the application's menu palette at run time, so the test
    // holds under whatever style or colour scheme it is run with.
    QCOMPARE(control->palette().color(QPalette::Window),
             QApplication::palette("QMenu").color(QPalette::Window));

    // findChild() looks the label up by object name, so the name "Picture1" is part of what is
    // tested and renaming the label breaks this slot.
    auto* picture = control->findChild<QLabel*>(QStringLiteral("Picture1"));
    QVERIFY(picture);
    QCOMPARE(picture->geometry(), QRect(0, 0, 41, 33)); // 615 x 495 twips, top left
    QVERIFY(!picture->pixmap().isNull());
}

// The rows fix the place, signature, result type and parameter names of each invokable method.
// Signatures are in the normalized form of the meta-object system: no blanks after commas, and a
// by-value QString written without a reference. Moving, renaming or retyping a method in the
// component makes its row fail.
void TestQuorvex::methodOrder_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QByteArray>("names");

    QTest::newRow("Mask") << 0 << QByteArray("Mask(QString&,QString&,QString&,QString&,QString&)")
                          << QByteArray("void") << QByteArray("bufferbin,buf,Filter,FAC,ID");
    QTest::newRow("DoTheSplit") << 1
                                << QByteArray("DoTheSplit(QString&,QString&,QString&,QString&)")
                                << QByteArray("void") << QByteArray("Filter1,BufHex,FAC,ID");
    QTest::newRow("BinaryToDecimal") << 2 << QByteArray("BinaryToDecimal(QString)")
                                     << QByteArray("QVariant") << QByteArray("pValue");
    QTest::newRow("Decimal2Bin") << 3 << QByteArray("Decimal2Bin(QString&,QString&,QString&)")
                                 << QByteArray("void") << QByteArray("buffer,BinBuf1,BinBuf2");
    QTest::newRow("dec2bin") << 4 << QByteArray("dec2bin(QVariant&)") << QByteArray("QString")
                             << QByteArray("mynum");
    QTest::newRow("Hex2Bin") << 5 << QByteArray("Hex2Bin(QString&,QString&)") << QByteArray("void")
                             << QByteArray("BufHex,BinBuf");
    // The signature keeps the type name as it is spelled, here qint32 and not int. The calls to
    // Binary further down use the same spelling in Q_ARG.
    QTest::newRow("Binary") << 6 << QByteArray("Binary(qint32&)") << QByteArray("QString")
                            << QByteArray("Number");
    QTest::newRow("HexToDec") << 7 << QByteArray("HexToDec(QString&)") << QByteArray("double")
                              << QByteArray("strHex");
}

void TestQuorvex::methodOrder() {
    QFETCH(int, position);
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, result);
    QFETCH(QByteArray, names);

    const QMetaObject* meta = m_control->metaObject();
    // methodCount() includes the methods inherited from the base classes, and methodOffset() is
    // the index of the first one the class adds itself. The difference is the class's own count,
    // so an added signal, slot or invokable method fails here too.
    QCOMPARE(meta->methodCount() - meta->methodOffset(), 8);
    const QMetaMethod method = meta->method(meta->methodOffset() + position);
    QCOMPARE(method.methodSignature(), signature);
    QCOMPARE(QByteArray(method.typeName()), result);
    QCOMPARE(method.parameterNames().join(','), names);
    // Method is the kind given to functions marked Q_INVOKABLE, as opposed to signals and slots.
    QCOMPARE(method.methodType(), QMetaMethod::Method);
    QCOMPARE(method.access(), QMetaMethod::Public);
}

// The rows describe a walk that lines up the last data character with the last filter character.
// Data shorter than the filter is first filled with zeros on the left, and this is visible in the
// caller's variable. buf takes what is not under an upper-case P, FAC what is under F and ID what
// is under I; each of the three then lacks its leading zeros.
void TestQuorvex::mask_data() {
    QTest::addColumn<QString>("bufferbin");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("paddedBufferbin");
    QTest::addColumn<QString>("buf");
    QTest::addColumn<QString>("fac");
    QTest::addColumn<QString>("id");

    QTest::newRow("short filter: bits beyond it go to buf only") << "1010"
                                                                 << "FI"
                                                                 << "1010"
                                                                 << "1010"
                                                                 << "1"
                                                                 << "";
    // Two bits under three marks become 011: the added 0 falls under P, and the two ones go to FAC
    // and ID.
    QTest::newRow("long filter pads the caller's data") << "11"
                                                        << "PFI"
                                                        << "011"
                                                        << "11"
                                                        << "1"
                                                        << "1";
    // The single 1 ends up under the closing P and the other marks get padding zeros, so the three
    // outputs are empty although the data was not.
    QTest::newRow("26-position filter over one bit") << "1" << Mask26 << repeated("0", 25) + "1"
                                                     << ""
                                                     << ""
                                                     << "";
    QTest::newRow("empty data") << ""
                                << "FFII"
                                << "0000"
                                << ""
                                << ""
                                << "";
    QTest::newRow("empty filter") << "0110"
                                  << ""
                                  << "0110"
                                  << "110"
                                  << ""
                                  << "";
    QTest::newRow("empty both") << ""
                                << ""
                                << ""
                                << ""
                                << ""
                                << "";
    QTest::newRow("parity only") << "1111"
                                 << "PPPP"
                                 << "1111"
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("same length") << "0101"
                                 << "PFIP"
                                 << "0101"
                                 << "10"
                                 << "1"
                                 << "";
    QTest::newRow("leading zeros removed") << "00100110"
                                           << "FFFFIIII"
                                           << "00100110"
                                           << "100110"
                                           << "10"
                                           << "110";
    // Only the character 0 is treated specially, as a leading zero. ID receives "0a" and keeps
    // "a"; the x is carried along like a bit.
    QTest::newRow("characters copied as found") << "1x0a"
                                                << "FFII"
                                                << "1x0a"
                                                << "1x0a"
                                                << "1x"
                                                << "a";
    // Letters are compared with case. The lower-case p does not drop its bit from buf, so buf has
    // three ones and only the last bit, under the upper-case P, is missing.
    QTest::newRow("lower-case marks belong to neither field") << "1111"
                                                              << "pfiP"
                                                              << "1111"
                                                              << "111"
                                                              << ""
                                                              << "";
}

void TestQuorvex::mask() {
    QFETCH(QString, bufferbin);
    QFETCH(QString, filter);
    QFETCH(QString, paddedBufferbin);
    QFETCH(QString, buf);
    QFETCH(QString, fac);
    QFETCH(QString, id);

    // Filter is passed by non-const reference, so the signature does not promise that it stays the
    // same; the copy lets the last comparison check that.
    const QString filterBefore = filter;
    // The outputs start with a recognizable text. A row that expects an empty field can then pass
    // only if Mask really replaced the old content.
    QString bufOut = QStringLiteral("old buf");
    QString facOut = QStringLiteral("old FAC");
    QString idOut = QStringLiteral("old ID");
    QVERIFY(QMetaObject::invokeMethod(m_control, "Mask", Qt::DirectConnection,
                                      Q_ARG(QString&, bufferbin), Q_ARG(QString&, bufOut),
                                      Q_ARG(QString&, filter), Q_ARG(QString&, facOut),
                                      Q_ARG(QString&, idOut)));
    QCOMPARE(bufferbin, paddedBufferbin);
    QCOMPARE(bufOut, buf);
    QCOMPARE(facOut, fac);
    QCOMPARE(idOut, id);
    QCOMPARE(filter, filterBefore);
}

void TestQuorvex::maskWithSharedVariables_data() {
    // One variable passed for two parameters (a "shared" of 0 1 means bufferbin and buf): the
    // fields grow while the bits are read, and the call still ends.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("bufferbin");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("after"); // bufferbin, buf, Filter, FAC, ID

    // With the data and buf in one variable the expected result is empty throughout: the 1010 that
    // went in is lost, and FAC and ID get no bits from it.
    QTest::newRow("bufferbin and buf") << 0 << 1 << "1010"
                                       << "PFI" << QStringList{"", "", "PFI", "", ""};
    QTest::newRow("bufferbin and buf, no mask") << 0 << 1 << "1010"
                                                << "" << QStringList{"", "", "", "", ""};
    QTest::newRow("FAC and ID") << 3 << 4 << "1101"
                                << "FIIF" << QStringList{"1101", "1101", "FIIF", "1101", "1101"};
    QTest::newRow("bufferbin and Filter") << 0 << 2 << "PF1I"
                                          << "" << QStringList{"PF1I", "F1I", "PF1I", "F", "I"};
    QTest::newRow("buf and Filter: the mask is gone before the walk")
        << 1 << 2 << "0110"
        << "FFII" << QStringList{"0110", "110", "110", "", ""};
}

void TestQuorvex::maskWithSharedVariables() {
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, bufferbin);
    QFETCH(QString, filter);
    QFETCH(QStringList, after);

    QString values[5] = {bufferbin, QStringLiteral("old buf"), filter, QStringLiteral("old FAC"),
                         QStringLiteral("old ID")};
    // Maps each parameter position to the entry of values that is passed for it. With first 0 and
    // second 1 it becomes {0, 0, 2, 3, 4}, so both positions refer to the same QString and
    // values[1] is not used.
    int variable[5] = {0, 1, 2, 3, 4};
    variable[second] = first;
    // Returns a reference, not a copy. The two shared parameters must be one object, or the
    // aliasing that is tested here would not occur.
    const auto arg = [&](int k) -> QString& { return values[variable[k]]; };
    QVERIFY(QMetaObject::invokeMethod(
        m_control, "Mask", Qt::DirectConnection, Q_ARG(QString&, arg(0)), Q_ARG(QString&, arg(1)),
        Q_ARG(QString&, arg(2)), Q_ARG(QString&, arg(3)), Q_ARG(QString&, arg(4))));
    // Goes over parameters, not variables, so a shared variable is compared twice and the row has
    // to list the same text in both places.
    for (int k = 0; k < 5; ++k)
        QCOMPARE(arg(k), after.at(k));
}

// Each row gives a mask and a hexadecimal text, the two bit fields expected from DoTheSplit, and
// the values BinaryToDecimal must then make of them. An invalid QVariant is the expected value of
// a field without any 1. The number literals matter by type as well: an int up to 2^31 - 1, a
// double above that.
void TestQuorvex::doTheSplit_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("fac");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QVariant>("facNumber");
    QTest::addColumn<QVariant>("idNumber");

    // The eight digits give 32 bits and the mask covers the last 26: 1, 00101111,
    // 1010011000011000, 1. Without the outer parity bits and the leading zeros, FAC is 101111 = 47
    // and ID is 1010011000011000 = 42520.
    QTest::newRow("26 bits") << Mask26 << "025F4C31"
                             << "101111"
                             << "1010011000011000" << QVariant(47) << QVariant(42520);
    // The same digits under a mask without parity shift the fields by one position: FAC is now
    // 01011111 = 95 and ID is 0100110000110001 = 19505.
    QTest::newRow("24 bits") << Mask24 << "025F4C31"
                             << "1011111"
                             << "100110000110001" << QVariant(95) << QVariant(19505);
    // The mask is two positions longer than the 32 bits, so two zeros are put in front. One falls
    // under P and the other starts FAC, 0000000100101111 = 303.
    QTest::newRow("34-position mask sees leading zeros")
        << Mask34 << "025F4C31"
        << "100101111"
        << "1010011000011000" << QVariant(303) << QVariant(42520);
    // Nine digits give 36 bits, one more than the mask, so the first bit is ignored. The next two
    // are under P, and FAC is 0110000100101111 = 24879.
    QTest::newRow("35 bits, nine digits")
        << Mask35 << "4C25F4C31"
        << "110000100101111"
        << "1010011000011000" << QVariant(24879) << QVariant(42520);
    QTest::newRow("64 bits") << "P" + repeated("F", 31) + repeated("I", 31) + "P"
                             << "FEDCBA9876543210"
                             << "1111110110111001011101010011000"
                             << "111011001010100001100100001000" << QVariant(2128394904)
                             << QVariant(992614664);
    // 2^64 - 1 has no exact double and is rounded to 2^64, which is the literal expected here.
    QTest::newRow("64 ID bits, above 2^53")
        << repeated("I", 64) << "FFFFFFFFFFFFFFFF"
        << "" << repeated("1", 64) << QVariant() << QVariant(18446744073709551616.0);
    QTest::newRow("2^53 + 1 rounds to 2^53")
        << repeated("F", 10) + repeated("I", 54) << "0020000000000001"
        << ""
        << "1" + repeated("0", 52) + "1" << QVariant() << QVariant(9007199254740992.0);
    QTest::newRow("empty mask") << ""
                                << "025F4C31"
                                << ""
                                << "" << QVariant() << QVariant();
    // The digit 1 is 0001, and its only set bit is the last one, which the mask covers with P.
    // Both fields are empty for that reason, not because the data was empty.
    QTest::newRow("long mask, ID 1") << Mask26 << "1"
                                     << ""
                                     << "" << QVariant() << QVariant();
    QTest::newRow("long mask, wide data") << repeated("F", 64) + repeated("I", 8) << "1"
                                          << ""
                                          << "1" << QVariant() << QVariant(1);
    QTest::newRow("short mask drops leading bits") << "FFII"
                                                   << "025F4C31"
                                                   << ""
                                                   << "1" << QVariant() << QVariant(1);
    QTest::newRow("lower-case hex keeps six bits") << "IIIIIIIIII"
                                                   << "1a"
                                                   << ""
                                                   << "1101010" << QVariant() << QVariant(106);
    QTest::newRow("lower-case marks ignored") << "pFfIiP"
                                              << "3F"
                                              << "1"
                                              << "1" << QVariant(1) << QVariant(1);
    QTest::newRow("empty ID text") << Mask26 << ""
                                   << ""
                                   << "" << QVariant() << QVariant();
}

void TestQuorvex::doTheSplit() {
    QFETCH(QString, mask);
    QFETCH(QString, hex);
    QFETCH(QString, fac);
    QFETCH(QString, id);
    QFETCH(QVariant, facNumber);
    QFETCH(QVariant, idNumber);

    const QString maskBefore = mask;
    const QString hexBefore = hex;
    QString facOut = QStringLiteral("old FAC");
    QString idOut = QStringLiteral("old ID");
    QVERIFY(QMetaObject::invokeMethod(m_control, "DoTheSplit", Qt::DirectConnection,
                                      Q_ARG(QString&, mask), Q_ARG(QString&, hex),
                                      Q_ARG(QString&, facOut), Q_ARG(QString&, idOut)));
    QCOMPARE(facOut, fac);
    QCOMPARE(idOut, id);
    QCOMPARE(mask, maskBefore);
    QCOMPARE(hex, hexBefore);

    // The program's next two calls.
    QVariant facValue;
    QVariant idValue;
    // The text DoTheSplit has just written is the input here, so this also shows that its output,
    // including an empty field, is acceptable to BinaryToDecimal.
    QVERIFY(QMetaObject::invokeMethod(m_control, "BinaryToDecimal", Qt::DirectConnection,
                                      Q_RETURN_ARG(QVariant, facValue), Q_ARG(QString, facOut)));
    QVERIFY(QMetaObject::invokeMethod(m_control, "BinaryToDecimal", Qt::DirectConnection,
                                      Q_RETURN_ARG(QVariant, idValue), Q_ARG(QString, idOut)));
    // QVariant equality converts between number types, so an int 1 equals a double 1.0. The type
    // is therefore compared on its own, before the value.
    QCOMPARE(facValue.typeId(), facNumber.typeId());
    QCOMPARE(facValue, facNumber);
    QCOMPARE(idValue.typeId(), idNumber.typeId());
    QCOMPARE(idValue, idNumber);
}

// The weight doubles for every character from the right, and only a 1 adds its weight; any other
// character counts as zero. A text without a 1 gives an invalid QVariant, not the number 0.
void TestQuorvex::binaryToDecimal_data() {
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("empty text") << "" << QVariant();
    QTest::newRow("0000") << "0000" << QVariant();
    QTest::newRow("no 1 at all") << "abc2" << QVariant();
    QTest::newRow("101") << "101" << QVariant(5);
    // The x is the last character and adds nothing, but the 1 before it already has weight 2.
    QTest::newRow("other characters still double the weight") << "1x" << QVariant(2);
    QTest::newRow("x1") << "x1" << QVariant(1);
    QTest::newRow("2^15") << "1" + repeated("0", 15) << QVariant(32768);
    QTest::newRow("2^31 - 1") << repeated("1", 31) << QVariant(2147483647);
    // The result changes type at this point: 2^31 - 1 in the row above is the largest int, and the
    // next number is returned as a double.
    QTest::newRow("2^31 is a double") << "1" + repeated("0", 31) << QVariant(2147483648.0);
    QTest::newRow("2^53 - 1") << repeated("1", 53) << QVariant(9007199254740991.0);
    QTest::newRow("2^53 + 1 rounds")
        << "1" + repeated("0", 52) + "1" << QVariant(9007199254740992.0);
    // Between 2^53 and 2^54 doubles are 2 apart, so 2^54 - 1 lies halfway between two of them and
    // is rounded up to 2^54.
    QTest::newRow("2^54 - 1 rounds") << repeated("1", 54) << QVariant(18014398509481984.0);
    // 32767 characters is the longest text accepted; one more is the first row of
    // binaryToDecimalErrors_data().
    QTest::newRow("longest text") << repeated("0", 32766) + "1" << QVariant(1);
    QTest::newRow("longest text without 1") << repeated("0", 32767) << QVariant();
}

void TestQuorvex::binaryToDecimal() {
    QFETCH(QString, bits);
    QFETCH(QVariant, expected);

    // A text is stored beforehand so that an invalid QVariant in the result can be told from a
    // result that was never written.
    QVariant value = QStringLiteral("not written");
    QVERIFY(QMetaObject::invokeMethod(m_control, "BinaryToDecimal", Qt::DirectConnection,
                                      Q_RETURN_ARG(QVariant, value), Q_ARG(QString, bits)));
    QCOMPARE(value.typeId(), expected.typeId());
    QCOMPARE(value, expected);
}

// A number too long for one conversion is cut into a low piece for BinBuf1 and a high piece for
// BinBuf2. The pieces are cut from the decimal text, so the two outputs are separate numbers and
// not halves of one bit string. BinBuf2 keeps the caller's text when there is no high piece.
void TestQuorvex::decimal2Bin_data() {
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QString>("binBuf1");
    QTest::addColumn<QString>("binBuf2");

    const QString untouched = QStringLiteral("untouched");
    QTest::newRow("three digits") << "123"
                                  << "1111011" << untouched;
    QTest::newRow("nine digits") << "123456789"
                                 << "111010110111100110100010101" << untouched;
    QTest::newRow("2^31 - 1") << "2147483647" << repeated("1", 31) << untouched;
    QTest::newRow("2^31") << "2147483648"
                          << "Too big" << untouched;
    // This row and the next mark the point where the cut moves. 2147483649 is still taken as one
    // ten-digit piece and is too big, while 2147483650 is cut into 2 and 147483650. The leading
    // nine of the ten digits go from 214748364 to 214748365 there.
    QTest::newRow("2^31 + 1") << "2147483649"
                              << "Too big" << untouched;
    QTest::newRow("2^31 + 2 cut after one digit") << "2147483650"
                                                  << "1000110010100110110000000010"
                                                  << "10";
    QTest::newRow("ten nines") << "9999999999"
                               << "111011100110101100100111111111"
                               << "1001";
    QTest::newRow("leading zeros") << "0000000001"
                                   << "1" << untouched;
    QTest::newRow("eleven digits, low ten") << "12147483647" << repeated("1", 31) << "1";
    // The last ten digits, 2147483650, are past the point where the cut moves, so the low piece
    // takes nine, 147483650, and the high piece is 12, or 1100.
    QTest::newRow("eleven digits, low nine") << "12147483650"
                                             << "1000110010100110110000000010"
                                             << "1100";
    // The last ten digits stay together as 2147483648, which is too big, yet the high piece 1 is
    // still converted. A "Too big" in one output does not stop the other.
    QTest::newRow("eleven digits, low ten too big") << "12147483648"
                                                    << "Too big"
                                                    << "1";
    QTest::newRow("twenty digits") << "12345678901234567890"
                                   << "1001001100101100000001011010010"
                                   << "1001001100101100000001011010010";
    // The low ten digits are all zeros and give a single "0"; the remaining eleven nines exceed
    // 2^31 - 1.
    QTest::newRow("high piece too big") << "999999999990000000000"
                                        << "0"
                                        << "Too big";
}

void TestQuorvex::decimal2Bin() {
    QFETCH(QString, buffer);
    QFETCH(QString, binBuf1);
    QFETCH(QString, binBuf2);

    const QString bufferBefore = buffer;
    QString out1 = QStringLiteral("untouched");
    QString out2 = QStringLiteral("untouched");
    QVERIFY(QMetaObject::invokeMethod(m_control, "Decimal2Bin", Qt::DirectConnection,
                                      Q_ARG(QString&, buffer), Q_ARG(QString&, out1),
                                      Q_ARG(QString&, out2)));
    QCOMPARE(out1, binBuf1);
    QCOMPARE(out2, binBuf2);
    QCOMPARE(buffer, bufferBefore);
}

// For numbers from 0 up, the rows fit a text whose length comes from the number as given and whose
// digits come from the number rounded to a whole, with halves going to the even side. For negative
// numbers there is one digit, telling odd from even. From 2^31 on the answer is "Too big", which
// is a normal result and no error.
void TestQuorvex::dec2bin_data() {
    QTest::addColumn<QVariant>("number");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << "0";
    QTest::newRow("0") << QVariant(0) << "0";
    // An invalid QVariant is accepted as zero, whereas an empty text is a type mismatch, as
    // dec2binErrors_data() shows.
    QTest::newRow("nothing counts as 0") << QVariant() << "0";
    QTest::newRow("5") << QVariant(5) << "101";
    QTest::newRow("text with blanks") << QVariant(QStringLiteral(" 6 ")) << "110";
    QTest::newRow("text with exponent") << QVariant(QStringLiteral("1e3")) << "1111101000";
    QTest::newRow("text with D exponent") << QVariant(QStringLiteral("1D2")) << "1100100";
    QTest::newRow("text with sign and tabs") << QVariant(QStringLiteral("\t+7\t")) << "111";
    QTest::newRow("text with point only after") << QVariant(QStringLiteral("5.")) << "101";
    QTest::newRow("text with point only before") << QVariant(QStringLiteral(".5")) << "0";
    QTest::newRow("text beyond the double range") << QVariant(QStringLiteral("1e400")) << "Too big";
    QTest::newRow("2^30") << QVariant(1073741824) << "1" + repeated("0", 30);
    QTest::newRow("2^31 - 1") << QVariant(2147483647) << repeated("1", 31);
    QTest::newRow("text 2^31 - 1") << QVariant(QStringLiteral("2147483647")) << repeated("1", 31);
    QTest::newRow("2^31") << QVariant(2147483648.0) << "Too big";
    QTest::newRow("text 2^31") << QVariant(QStringLiteral("2147483648")) << "Too big";
    QTest::newRow("64-bit integer") << QVariant(qlonglong(1) << 40) << "Too big";
    QTest::newRow("2.4") << QVariant(2.4) << "10";
    QTest::newRow("2.6") << QVariant(2.6) << "11";
    QTest::newRow("2.5 tests bits of 2") << QVariant(2.5) << "10";
    QTest::newRow("text 2.5") << QVariant(QStringLiteral("2.5")) << "10";
    // 3.5 is below 4, so the text has two digits, for the weights 2 and 1. The digits are taken
    // from the rounded value 4, which has neither of those bits set, hence "00".
    QTest::newRow("3.5 tests bits of 4") << QVariant(3.5) << "00";
    QTest::newRow("1.5 tests bits of 2") << QVariant(1.5) << "0";
    QTest::newRow("0.5") << QVariant(0.5) << "0";
    // The value is below 2^31, so there are 31 digits, but it rounds to 2^31, whose single set bit
    // lies just beyond them.
    QTest::newRow("just below 2^31 tests bits of 2^31")
        << QVariant(2147483647.5) << repeated("0", 31);
    QTest::newRow("-5") << QVariant(-5) << "1";
    QTest::newRow("-4") << QVariant(-4) << "0";
    QTest::newRow("-2.5 tests -2") << QVariant(-2.5) << "0";
    // Too large for 32 bits, and still answered by its oddness: "Too big" applies to positive
    // numbers only.
    QTest::newRow("large odd negative") << QVariant(qlonglong(-10000000001)) << "1";
    QTest::newRow("large even negative") << QVariant(-1e300) << "0";
}

void TestQuorvex::dec2bin() {
    QFETCH(QVariant, number);
    QFETCH(QString, expected);

    const QVariant numberBefore = number;
    QString bits;
    QVERIFY(QMetaObject::invokeMethod(m_control, "dec2bin", Qt::DirectConnection,
                                      Q_RETURN_ARG(QString, bits), Q_ARG(QVariant&, number)));
    QCOMPARE(bits, expected);
    // The argument goes in by non-const reference; a text such as " 6 " must still be that text
    // afterwards and not the number it was read as.
    QCOMPARE(number, numberBefore);
}

// Every digit appends a group of at least four bits to whatever BinBuf already holds. Letters and
// other characters from the colon upward count as their character code minus 55, so A is 65 - 55 =
// 10 and a is 97 - 55 = 42. Values above 15 give groups longer than four bits.
void TestQuorvex::hex2Bin_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("binBufBefore");
    QTest::addColumn<QString>("binBufAfter");

    QTest::newRow("1A") << "1A"
                        << ""
                        << "00011010";
    QTest::newRow("1a: lower-case a counts 42") << "1a"
                                                << ""
                                                << "0001101010";
    // BinBuf is not cleared first, so the caller has to empty it when only the new bits are
    // wanted.
    QTest::newRow("second call appends") << "1a"
                                         << "0001101010"
                                         << "00011010100001101010";
    QTest::newRow("appends to any text") << "0"
                                         << "x"
                                         << "x0000";
    QTest::newRow("empty text") << ""
                                << "101"
                                << "101";
    QTest::newRow("card ID") << "025F4C31"
                             << ""
                             << "00000010010111110100110000110001";
    QTest::newRow("F") << "F"
                       << ""
                       << "1111";
    QTest::newRow("G counts 16") << "G"
                                 << ""
                                 << "10000";
    QTest::newRow("z counts 67") << "z"
                                 << ""
                                 << "1000011";
    QTest::newRow("colon counts 3") << ":"
                                    << ""
                                    << "0011";
    // The code of a blank is 32, and 32 - 55 = -23. The group is written as a minus sign followed
    // by the bits of 23.
    QTest::newRow("blank counts -23") << " "
                                      << ""
                                      << "-10111";
    // 32766 digits is the longest text that returns normally; hex2BinErrors_data() starts at
    // 32767.
    QTest::newRow("longest text") << repeated("F", 32766) << "" << repeated("1111", 32766);
}

void TestQuorvex::hex2Bin() {
    QFETCH(QString, hex);
    QFETCH(QString, binBufBefore);
    QFETCH(QString, binBufAfter);

    const QString hexBefore = hex;
    QString binBuf = binBufBefore;
    QVERIFY(QMetaObject::invokeMethod(m_control, "Hex2Bin", Qt::DirectConnection,
                                      Q_ARG(QString&, hex), Q_ARG(QString&, binBuf)));
    QCOMPARE(binBuf, binBufAfter);
    QCOMPARE(hex, hexBefore);
}

// Negative numbers are written as a minus sign and the bits of the magnitude, not in two's
// complement, so -5 is "-101". The smallest qint32 is missing here because it raises an error;
// binaryOverflow() covers it.
void TestQuorvex::binary_data() {
    QTest::addColumn<qint32>("number");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0") << 0 << "0";
    QTest::newRow("1") << 1 << "1";
    QTest::newRow("-1") << -1 << "-1";
    QTest::newRow("2") << 2 << "10";
    QTest::newRow("6") << 6 << "110";
    QTest::newRow("15") << 15 << "1111";
    QTest::newRow("16") << 16 << "10000";
    QTest::newRow("-5") << -5 << "-101";
    QTest::newRow("-6") << -6 << "-110";
    QTest::newRow("2^31 - 1") << 2147483647 << repeated("1", 31);
    QTest::newRow("-(2^31 - 1)") << -2147483647 << "-" + repeated("1", 31);
}

void TestQuorvex::binary() {
    QFETCH(qint32, number);
    QFETCH(QString, expected);

    const qint32 numberBefore = number;
    QString bits;
    QVERIFY(QMetaObject::invokeMethod(m_control, "Binary", Qt::DirectConnection,
                                      Q_RETURN_ARG(QString, bits), Q_ARG(qint32&, number)));
    QCOMPARE(bits, expected);
    QCOMPARE(number, numberBefore);
}

// Digits count as in hex2Bin_data(), including those outside 0 to F, and the places are worth
// powers of 16. "ff" is therefore 47 * 16 + 47 = 799, and a blank makes the result negative.
void TestQuorvex::hexToDec_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<double>("expected");

    QTest::newRow("empty text") << "" << 0.0;
    QTest::newRow("F") << "F" << 15.0;
    QTest::newRow("FF") << "FF" << 255.0;
    QTest::newRow("ff counts 47 a digit") << "ff" << 799.0;
    QTest::newRow("10") << "10" << 16.0;
    QTest::newRow("G") << "G" << 16.0;
    QTest::newRow("blank") << " " << -23.0;
    QTest::newRow("card ID") << "025F4C31" << 39799857.0;
    QTest::newRow("2^53 - 1") << "1FFFFFFFFFFFFF" << 9007199254740991.0;
    QTest::newRow("2^53 + 1 rounds") << "20000000000001" << 9007199254740992.0;
    QTest::newRow("64 bits") << "FFFFFFFFFFFFFFFF" << 18446744073709551616.0;
    // The leading 1 has the weight 16^255 = 2^1020, which a double can hold. One digit more would
    // need 2^1024, beyond its range; hexToDecErrors_data() has that case.
    QTest::newRow("256 digits") << "1" + repeated("0", 255) << std::ldexp(1.0, 1020);
}

void TestQuorvex::hexToDec() {
    QFETCH(QString, hex);
    QFETCH(double, expected);

    const QString hexBefore = hex;
    // Starts at a value no row expects. Zero would not do, since it is the proper result for the
    // empty text.
    double value = -1.0;
    QVERIFY(QMetaObject::invokeMethod(m_control, "HexToDec", Qt::DirectConnection,
                                      Q_RETURN_ARG(double, value), Q_ARG(QString&, hex)));
    QCOMPARE(value, expected);
    QCOMPARE(hex, hexBefore);
}

void TestQuorvex::doTheSplitErrors_data() {
    QTest::addColumn<QString>("hex");

    // Eight digits go to the low part; the rest overflows Hex2Bin's counter at 32767.
    QTest::newRow("32775 digits") << repeated("0", 32775);
    QTest::newRow("40000 digits") << repeated("0", 40000);
}

void TestQuorvex::doTheSplitErrors() {
    QFETCH(QString, hex);

    QString mask = Mask26;
    QString fac = QStringLiteral("old FAC");
    QString id = QStringLiteral("old ID");
    verifyError(
        [&] {
            return QMetaObject::invokeMethod(m_control, "DoTheSplit", Qt::DirectConnection,
                                             Q_ARG(QString&, mask), Q_ARG(QString&, hex),
                                             Q_ARG(QString&, fac), Q_ARG(QString&, id));
        },
        6, "Overflow");
    // A failed check inside verifyError() leaves only that function, so this test has to stop here
    // by itself; otherwise the later comparisons would run on a call that already went wrong.
    if (QTest::currentTestFailed())
        return;
    // The failure comes before Mask: the fields are as the caller left them.
    QCOMPARE(fac, QStringLiteral("old FAC"));
    QCOMPARE(id, QStringLiteral("old ID"));
    QCOMPARE(mask, Mask26);

    // One digit less fits.
    QString shortMask = QStringLiteral("FFFFIIII");
    // 32766 + 8 = 32774 digits, so after the eight low ones 32766 are left, the most Hex2Bin
    // accepts. The last two digits, A5, are 1010 0101 under the short mask, giving FAC 1010 and ID
    // 101 without its leading zero.
    QString shorter = repeated("0", 32766) + "000000A5";
    QVERIFY(QMetaObject::invokeMethod(m_control, "DoTheSplit", Qt::DirectConnection,
                                      Q_ARG(QString&, shortMask), Q_ARG(QString&, shorter),
                                      Q_ARG(QString&, fac), Q_ARG(QString&, id)));
    QCOMPARE(fac, QStringLiteral("1010"));
    QCOMPARE(id, QStringLiteral("101"));
}

// The limit is on the length and not on the value: 32768 zeros fail just as 32768 ones do.
void TestQuorvex::binaryToDecimalErrors_data() {
    QTest::addColumn<QString>("bits");

    QTest::newRow("32768 characters") << repeated("0", 32768);
    QTest::newRow("32768 ones") << repeated("1", 32768);
    QTest::newRow("40000 characters") << repeated("1", 40000);
}

void TestQuorvex::binaryToDecimalErrors() {
    QFETCH(QString, bits);

    QVariant value = QStringLiteral("not written");
    verifyError(
        [&] {
            return QMetaObject::invokeMethod(m_control, "BinaryToDecimal", Qt::DirectConnection,
                                             Q_RETURN_ARG(QVariant, value), Q_ARG(QString, bits));
        },
        6, "Overflow");
    if (QTest::currentTestFailed())
        return;
    // The exception leaves the call before a result is stored, so the caller's variable still has
    // its old content.
    QCOMPARE(value, QVariant(QStringLiteral("not written")));
}

// The rows show how far the call gets before the mismatch. The low piece is stored before the high
// piece is converted, so a bad high piece leaves a finished BinBuf1 beside an untouched BinBuf2.
void TestQuorvex::decimal2BinErrors_data() {
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QString>("binBuf1");

    const QString untouched = QStringLiteral("untouched");
    QTest::newRow("empty text") << "" << untouched;
    QTest::newRow("one letter") << "x" << untouched;
    // The x-like character sits among the first nine of the last ten, "12a456789", and the call
    // fails with nothing written.
    QTest::newRow("nine examined characters not a number") << "12a4567890" << untouched;
    // Here the first nine of the last ten characters, "147483647", are a number; the trailing x
    // spoils the low piece itself, again before BinBuf1 is written.
    QTest::newRow("low piece not a number") << "2147483647x" << untouched;
    // The low nine digits convert, and then the high piece "ab2" fails.
    QTest::newRow("high piece after low nine") << "ab2147483650"
                                               << "1000110010100110110000000010";
    QTest::newRow("high piece after low ten") << "abc2147483647" << repeated("1", 31);
}

void TestQuorvex::decimal2BinErrors() {
    QFETCH(QString, buffer);
    QFETCH(QString, binBuf1);

    const QString bufferBefore = buffer;
    QString out1 = QStringLiteral("untouched");
    QString out2 = QStringLiteral("untouched");
    verifyError(
        [&] {
            return QMetaObject::invokeMethod(m_control, "Decimal2Bin", Qt::DirectConnection,
                                             Q_ARG(QString&, buffer), Q_ARG(QString&, out1),
                                             Q_ARG(QString&, out2));
        },
        13, "Type mismatch");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(out1, binBuf1);
    QCOMPARE(out2, QStringLiteral("untouched"));
    QCOMPARE(buffer, bufferBefore);
}

// The error number is a column because the rows differ: texts and kinds that are no number give
// 13, while NaN, which is a number kind without a whole value, gives 6.
void TestQuorvex::dec2binErrors_data() {
    QTest::addColumn<QVariant>("number");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << 13 << QByteArray("Type mismatch");
    // This QVariant holds a string, although an empty one, so it is not the invalid QVariant that
    // dec2bin reads as 0.
    QTest::newRow("empty text") << QVariant(QString()) << 13 << QByteArray("Type mismatch");
    QTest::newRow("blanks only") << QVariant(QStringLiteral("  ")) << 13
                                 << QByteArray("Type mismatch");
    QTest::newRow("two numbers") << QVariant(QStringLiteral("1 2")) << 13
                                 << QByteArray("Type mismatch");
    QTest::newRow("trailing letter")
        << QVariant(QStringLiteral("12a")) << 13 << QByteArray("Type mismatch");
    QTest::newRow("sign only") << QVariant(QStringLiteral("+")) << 13
                               << QByteArray("Type mismatch");
    // "5." and ".5" are both accepted by dec2bin, so digits on one side of the point are enough,
    // but a point alone is not.
    QTest::newRow("point only") << QVariant(QStringLiteral(".")) << 13
                                << QByteArray("Type mismatch");
    QTest::newRow("exponent without digits")
        << QVariant(QStringLiteral("1e")) << 13 << QByteArray("Type mismatch");
    QTest::newRow("exponent without mantissa")
        << QVariant(QStringLiteral("e5")) << 13 << QByteArray("Type mismatch");
    QTest::newRow("hexadecimal prefix")
        << QVariant(QStringLiteral("&H10")) << 13 << QByteArray("Type mismatch");
    QTest::newRow("not a number kind")
        << QVariant(QSize(1, 2)) << 13 << QByteArray("Type mismatch");
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 6
                         << QByteArray("Overflow");
}

void TestQuorvex::dec2binErrors() {
    QFETCH(QVariant, number);
    QFETCH(int, error);
    QFETCH(QByteArray, text);

    const QVariant numberBefore = number;
    QString bits = QStringLiteral("not written");
    verifyError(
        [&] {
            return QMetaObject::invokeMethod(m_control, "dec2bin", Qt::DirectConnection,
                                             Q_RETURN_ARG(QString, bits), Q_ARG(QVariant&, number));
        },
        error, text.constData());
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(bits, QStringLiteral("not written"));
    // Only the type is compared, because NaN is not equal to itself and a comparison of the values
    // could not succeed for that row.
    QCOMPARE(number.typeId(), numberBefore.typeId());
}

void TestQuorvex::hex2BinErrors_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("binBufAfter");

    // With 32767 digits every group is appended before the counter steps past 32767; a longer
    // text overflows when its length is taken, before the first group.
    QTest::newRow("32767 digits") << repeated("A", 32767) << "1" + repeated("1010", 32767);
    QTest::newRow("32768 digits") << repeated("A", 32768) << "1";
    QTest::newRow("40000 digits") << repeated("A", 40000) << "1";
}

void TestQuorvex::hex2BinErrors() {
    QFETCH(QString, hex);
    QFETCH(QString, binBufAfter);

    const QString hexBefore = hex;
    // Not empty, so the rows can tell a BinBuf left alone from one that was cleared.
    QString binBuf = QStringLiteral("1");
    verifyError(
        [&] {
            return QMetaObject::invokeMethod(m_control, "Hex2Bin", Qt::DirectConnection,
                                             Q_ARG(QString&, hex), Q_ARG(QString&, binBuf));
        },
        6, "Overflow");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(binBuf, binBufAfter);
    QCOMPARE(hex, hexBefore);
}

// The smallest qint32 is -2^31, and its magnitude 2^31 is one more than the type can hold. Since
// Binary writes sign and magnitude, this one value has no result; -(2^31 - 1) in binary_data() is
// the lowest that has.
void TestQuorvex::binaryOverflow() {
    qint32 number = std::numeric_limits<qint32>::min();
    QString bits = QStringLiteral("not written");
    verifyError(
        [&] {
            return QMetaObject::invokeMethod(m_control, "Binary", Qt::DirectConnection,
                                             Q_RETURN_ARG(QString, bits), Q_ARG(qint32&, number));
        },
        6, "Overflow");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(number, std::numeric_limits<qint32>::min());
    QCOMPARE(bits, QStringLiteral("not written"));
}

void TestQuorvex::hexToDecErrors_data() {
    QTest::addColumn<QString>("hex");

    // The leading 1 stands for 16^256 = 2^1024, the first power of two outside the range of a
    // double.
    QTest::newRow("257 digits") << "1" + repeated("0", 256);
    QTest::newRow("300 digits") << repeated("1", 300);
}

void TestQuorvex::hexToDecErrors() {
    QFETCH(QString, hex);

    const QString hexBefore = hex;
    double value = -1.0;
    verifyError(
        [&] {
            return QMetaObject::invokeMethod(m_control, "HexToDec", Qt::DirectConnection,
                                             Q_RETURN_ARG(double, value), Q_ARG(QString&, hex));
        },
        6, "Overflow");
    if (QTest::currentTestFailed())
        return;
    // The preset -1.0 is still there, so no partial sum or infinity reaches the caller when the
    // call fails.
    QCOMPARE(value, -1.0);
    QCOMPARE(hex, hexBefore);
}

// Supplies main() with a QApplication, which the widgets and the palette lookups need. The moc
// output is included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(TestQuorvex)
#include "tst_quorvex.moc"
