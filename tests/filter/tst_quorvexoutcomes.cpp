// Quorvex's outcomes over many seeded random inputs, called by name as the program calls it,
// match the outcomes recorded in tests/filter/data/quorvex-outcomes.txt: every result, error
// number and text, and every by-reference argument after the call, method by method. A
// mismatch is found with bin/quorvex_outcomes --dump on both builds and a diff.
#include "quorvexoutcomes.h"

#include <QFile>
#include <QPluginLoader>
#include <QWidget>
#include <QtTest>

#include <memory>

class TestQuorvexOutcomes : public QObject {
    Q_OBJECT

private:
    QPluginLoader m_loader{QStringLiteral(TORMELIN_PLUGIN_DIR "/libquorvex.so")};
    std::unique_ptr<QWidget> m_form;
    QObject* m_control = nullptr;
    QList<QuorvexOutcomes::Digest> m_recorded;
    QList<QuorvexOutcomes::Digest> m_now;

private slots:
    void initTestCase();
    void sameOutcomes_data();
    void sameOutcomes();
    void cleanupTestCase() { m_form.reset(); }
};

void TestQuorvexOutcomes::initTestCase() {
    QFile file(QStringLiteral(TORMELIN_SOURCE_DIR "/tests/filter/data/quorvex-outcomes.txt"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    m_recorded = QuorvexOutcomes::fromText(file.readAll());
    QCOMPARE(m_recorded.size(), 8);

    QObject* factory = m_loader.instance();
    QVERIFY2(factory, qPrintable(m_loader.errorString()));
    m_form = std::make_unique<QWidget>();
    QVERIFY(QMetaObject::invokeMethod(factory, "create", Qt::DirectConnection,
                                      Q_RETURN_ARG(QObject*, m_control),
                                      Q_ARG(QWidget*, m_form.get())));
    QVERIFY(m_control);
    m_now = QuorvexOutcomes::record(m_control);
    QCOMPARE(m_now.size(), m_recorded.size());
}

void TestQuorvexOutcomes::sameOutcomes_data() {
    QTest::addColumn<int>("method");
    for (int k = 0; k < m_recorded.size(); ++k)
        QTest::newRow(m_recorded.at(k).method.constData()) << k;
}

void TestQuorvexOutcomes::sameOutcomes() {
    QFETCH(int, method);
    const QuorvexOutcomes::Digest& recorded = m_recorded.at(method);
    const QuorvexOutcomes::Digest& now = m_now.at(method);
    QCOMPARE(now.method, recorded.method);
    QCOMPARE(now.calls, recorded.calls);
    QCOMPARE(now.sha256, recorded.sha256);
}

QTEST_MAIN(TestQuorvexOutcomes)
#include "tst_quorvexoutcomes.moc"
