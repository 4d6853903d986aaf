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

private:
    // The host as the program makes it, on a form of its own, from the built plugin.
    struct Window {
        PluginFolder folder{QStringLiteral(TORMELIN_PLUGIN_DIR)};
        QWidget form;
        QuorvexHost host{&form};
    };

private slots:
    void pluginFileFollowsTheFolderSetting();
    void placesHiddenQuorvex1OnTheForm();
    void splitsTheCardId();
    void failingSplitLeavesFieldsEmpty();
    void absentWithoutPlugin();
    void callsFailOnAControlOfOtherMethods();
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
    Window window;
    QVERIFY(window.host.isPresent());

    auto* control = window.form.findChild<QWidget*>(QStringLiteral("Quorvex1"));
    QVERIFY(control);
    QCOMPARE(window.host.control(), control);
    QCOMPARE(control->metaObject()->className(), "Quorvex");
    window.form.show();
    QVERIFY(!control->isVisible());
    QVERIFY(control->isHidden());
}

void TestQuorvexHost::splitsTheCardId() {
    Window window;
    QVERIFY(window.host.isPresent());

    QString fac = QStringLiteral("old FAC");
    QString id = QStringLiteral("old ID");
    QVERIFY(window.host.doTheSplit(Mask26, QStringLiteral("025F4C31"), fac, id));
    QCOMPARE(fac, QStringLiteral("101111"));
    QCOMPARE(id, QStringLiteral("1010011000011000"));
    QCOMPARE(window.host.binaryToDecimal(fac), QVariant(47));
    QCOMPARE(window.host.binaryToDecimal(id), QVariant(42520));

    // Fields whose bits are all zero come back empty, and so do their numbers.
    QVERIFY(window.host.doTheSplit(Mask26, QStringLiteral("1"), fac, id));
    QCOMPARE(fac, QString());
    QCOMPARE(id, QString());
    QVERIFY(!window.host.binaryToDecimal(fac).isValid());
    QVERIFY(!window.host.binaryToDecimal(id).isValid());
}

void TestQuorvexHost::failingSplitLeavesFieldsEmpty() {
    Window window;
    QVERIFY(window.host.isPresent());

    // 40000 digits overflow the control's 16-bit character counter.
    QString fac = QStringLiteral("old FAC");
    QString id = QStringLiteral("old ID");
    QTest::ignoreMessage(QtWarningMsg, "Quorvex DoTheSplit: Overflow");
    QVERIFY(!window.host.doTheSplit(Mask26, QString(40000, QLatin1Char('1')), fac, id));
    QVERIFY(fac.isEmpty());
    QVERIFY(id.isEmpty());

    QTest::ignoreMessage(QtWarningMsg, "Quorvex BinaryToDecimal: Overflow");
    QVERIFY(!window.host.binaryToDecimal(QString(40000, QLatin1Char('1'))).isValid());

    // The control still answers afterwards.
    QVERIFY(window.host.doTheSplit(Mask26, QStringLiteral("025F4C31"), fac, id));
    QCOMPARE(window.host.binaryToDecimal(id), QVariant(42520));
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

void TestQuorvexHost::callsFailOnAControlOfOtherMethods() {
    PluginFolder folder(QStringLiteral(OTHER_PLUGIN_DIR));
    QWidget form;
    QuorvexHost host(&form);
    QVERIFY(host.isPresent());
    QCOMPARE(host.control()->metaObject()->className(), "OtherControl");

    QString fac = QStringLiteral("old FAC");
    QString id = QStringLiteral("old ID");
    QVERIFY(!host.doTheSplit(Mask26, QStringLiteral("025F4C31"), fac, id));
    QVERIFY(fac.isEmpty());
    QVERIFY(id.isEmpty());
    QVERIFY(!host.binaryToDecimal(QStringLiteral("101")).isValid());
}

QTEST_MAIN(TestQuorvexHost)
#include "tst_quorvexhost.moc"
