// The program's side of Quorvex: the hidden Quorvex1 on the main window, found through the
// plugin folder, and what GET ID gets from it when the plugin is there and when it is not.
#include "ui/quorvexhost.h"

#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

const QString Mask26 = QStringLiteral("PFFFFFFFFIIIIIIIIIIIIIIIIP");

// Points the host at a plugin folder for the life of the object.
class PluginFolder {
public:
    explicit PluginFolder(const QString& folder) {
        qputenv("TORMELIN_PLUGIN_DIR", folder.toLocal8Bit());
    }
    ~PluginFolder() { qunsetenv("TORMELIN_PLUGIN_DIR"); }
};

} // namespace

class TestQuorvexHost : public QObject {
    Q_OBJECT

private slots:
    void pluginFileFollowsTheFolderSetting();
    void placesHiddenQuorvex1OnTheForm();
    void split_data();
    void split();
    void failingSplitLeavesFieldsEmpty();
    void absentWithoutPlugin();
};

void TestQuorvexHost::pluginFileFollowsTheFolderSetting() {
    {
        PluginFolder folder(QStringLiteral("/some/folder"));
        QCOMPARE(QuorvexHost::pluginFile(), QStringLiteral("/some/folder/libquorvex.so"));
    }
    QCOMPARE(QuorvexHost::pluginFile(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/plugins/libquorvex.so"));
}

void TestQuorvexHost::placesHiddenQuorvex1OnTheForm() {
    PluginFolder folder(QStringLiteral(TORMELIN_PLUGIN_DIR));
    QWidget form;
    QuorvexHost host(&form);
    QVERIFY(host.isPresent());

    auto* control = form.findChild<QWidget*>(QStringLiteral("Quorvex1"));
    QVERIFY(control);
    QCOMPARE(host.control(), control);
    QCOMPARE(control->metaObject()->className(), "Quorvex");
    form.show();
    QVERIFY(!control->isVisible());
    QVERIFY(control->isHidden());
}

void TestQuorvexHost::split_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("fac");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QVariant>("facNumber");
    QTest::addColumn<QVariant>("idNumber");

    QTest::newRow("26 bits") << Mask26 << "025F4C31"
                             << "101111"
                             << "1010011000011000" << QVariant(47) << QVariant(42520);
    QTest::newRow("24 bits") << "FFFFFFFFIIIIIIIIIIIIIIII"
                             << "025F4C31"
                             << "1011111"
                             << "100110000110001" << QVariant(95) << QVariant(19505);
    QTest::newRow("zero facility code") << Mask26 << "1"
                                        << ""
                                        << "" << QVariant() << QVariant();
    QTest::newRow("empty mask") << ""
                                << "025F4C31"
                                << ""
                                << "" << QVariant() << QVariant();
}

void TestQuorvexHost::split() {
    QFETCH(QString, mask);
    QFETCH(QString, hex);
    QFETCH(QString, fac);
    QFETCH(QString, id);
    QFETCH(QVariant, facNumber);
    QFETCH(QVariant, idNumber);

    PluginFolder folder(QStringLiteral(TORMELIN_PLUGIN_DIR));
    QWidget form;
    QuorvexHost host(&form);
    QVERIFY(host.isPresent());

    QString facBits = QStringLiteral("old FAC");
    QString idBits = QStringLiteral("old ID");
    QVERIFY(host.doTheSplit(mask, hex, facBits, idBits));
    QCOMPARE(facBits, fac);
    QCOMPARE(idBits, id);
    QCOMPARE(host.binaryToDecimal(facBits), facNumber);
    QCOMPARE(host.binaryToDecimal(idBits), idNumber);
}

void TestQuorvexHost::failingSplitLeavesFieldsEmpty() {
    PluginFolder folder(QStringLiteral(TORMELIN_PLUGIN_DIR));
    QWidget form;
    QuorvexHost host(&form);
    QVERIFY(host.isPresent());

    // 40000 digits overflow the control's 16-bit character counter.
    QString fac = QStringLiteral("old FAC");
    QString id = QStringLiteral("old ID");
    QTest::ignoreMessage(QtWarningMsg, "Quorvex DoTheSplit: Overflow");
    QVERIFY(!host.doTheSplit(Mask26, QString(40000, QLatin1Char('1')), fac, id));
    QVERIFY(fac.isEmpty());
    QVERIFY(id.isEmpty());

    QTest::ignoreMessage(QtWarningMsg, "Quorvex BinaryToDecimal: Overflow");
    QVERIFY(!host.binaryToDecimal(QString(40000, QLatin1Char('1'))).isValid());

    // The control still answers afterwards.
    QVERIFY(host.doTheSplit(Mask26, QStringLiteral("025F4C31"), fac, id));
    QCOMPARE(host.binaryToDecimal(id), QVariant(42520));
}

void TestQuorvexHost::absentWithoutPlugin() {
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    PluginFolder folder(empty.path());
    QWidget form;
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Quorvex is not available: ")));
    QuorvexHost host(&form);
    QVERIFY(!host.isPresent());
    QVERIFY(!host.control());
    QVERIFY(!form.findChild<QObject*>(QStringLiteral("Quorvex1")));

    QString fac = QStringLiteral("old FAC");
    QString id = QStringLiteral("old ID");
    QVERIFY(!host.doTheSplit(Mask26, QStringLiteral("025F4C31"), fac, id));
    QVERIFY(fac.isEmpty());
    QVERIFY(id.isEmpty());
    QVERIFY(!host.binaryToDecimal(QStringLiteral("101")).isValid());
}

QTEST_MAIN(TestQuorvexHost)
#include "tst_quorvexhost.moc"
