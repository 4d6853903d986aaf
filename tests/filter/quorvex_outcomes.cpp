// Writes the digests of Quorvex's outcomes over the seeded inputs (the file the outcome test
// compares with), or with --dump every call's line, for a diff between two builds:
//   bin/quorvex_outcomes > tests/filter/data/quorvex-outcomes.txt
//   bin/quorvex_outcomes --dump > outcomes-of-this-build.txt
//   TORMELIN_PLUGIN_DIR=OTHER_BUILD/bin/plugins bin/quorvex_outcomes --dump > other.txt
#include "quorvexoutcomes.h"

#include <QApplication>
#include <QPluginLoader>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool dump = app.arguments().contains(QStringLiteral("--dump"));

    // TORMELIN_PLUGIN_DIR may name another build's plugin folder.
    QString folder = qEnvironmentVariable("TORMELIN_PLUGIN_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral(TORMELIN_PLUGIN_DIR);
    QPluginLoader loader(folder + QStringLiteral("/libquorvex.so"));
    QObject* factory = loader.instance();
    if (!factory) {
        std::fprintf(stderr, "%s\n", qPrintable(loader.errorString()));
        return 1;
    }
    QWidget form;
    QObject* control = nullptr;
    if (!QMetaObject::invokeMethod(factory, "create", Qt::DirectConnection,
                                   Q_RETURN_ARG(QObject*, control), Q_ARG(QWidget*, &form)) ||
        !control) {
        std::fprintf(stderr, "the plugin made no control\n");
        return 1;
    }

    QuorvexOutcomes::LineSink sink;
    if (dump)
        sink = [](const QByteArray& method, const QByteArray& line) {
            std::printf("%s %s\n", method.constData(), line.constData());
        };
    const QList<QuorvexOutcomes::Digest> digests = QuorvexOutcomes::record(control, sink);
    if (!dump)
        std::fputs(QuorvexOutcomes::toText(digests).constData(), stdout);
    return 0;
}
