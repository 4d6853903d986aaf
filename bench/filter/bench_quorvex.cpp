// GET ID's use of Quorvex: DoTheSplit, then BinaryToDecimal of the facility and the ID bits.
// "by name" calls the control made by the plugin through QMetaObject::invokeMethod, as the
// program does; "direct" calls the same code compiled into this program.
#include "filter/quorvex.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPluginLoader>
#include <QWidget>

#include <cstdio>

namespace {

struct Card {
    const char* name;
    QString mask;
    QString hex; // as GET ID passes it, leading "00" bytes dropped
    QVariant facility;
    QVariant id;
};

const Card& card(int bits) {
    static const Card card26{"26 bits", QStringLiteral("PFFFFFFFFIIIIIIIIIIIIIIIIP"),
                             QStringLiteral("025F4C31"), QVariant(47), QVariant(42520)};
    static const Card card35{"35 bits", QStringLiteral("PPFFFFFFFFFFFFFFFFIIIIIIIIIIIIIIIIP"),
                             QStringLiteral("04C25F4C31"), QVariant(24879), QVariant(42520)};
    static const Card card64{"64 bits",
                             QStringLiteral("P") + QString(31, QLatin1Char('F')) +
                                 QString(31, QLatin1Char('I')) + QStringLiteral("P"),
                             QStringLiteral("FEDCBA9876543210"), QVariant(2128394904),
                             QVariant(992614664)};
    return bits == 26 ? card26 : bits == 35 ? card35 : card64;
}

QObject* byName = nullptr;
Quorvex* direct = nullptr;

struct Result {
    QVariant facility;
    QVariant id;
};

// The program's variables for one split: the mask and ID text it passes, the two it gets.
struct Fields {
    explicit Fields(const Card& c) : mask(c.mask), hex(c.hex) {}
    QString mask;
    QString hex;
    QString fac;
    QString id;
};

Result splitByName(const Card& c) {
    Fields f(c);
    Result r;
    QMetaObject::invokeMethod(byName, "DoTheSplit", Qt::DirectConnection, Q_ARG(QString&, f.mask),
                              Q_ARG(QString&, f.hex), Q_ARG(QString&, f.fac),
                              Q_ARG(QString&, f.id));
    QMetaObject::invokeMethod(byName, "BinaryToDecimal", Qt::DirectConnection,
                              Q_RETURN_ARG(QVariant, r.facility), Q_ARG(QString, f.fac));
    QMetaObject::invokeMethod(byName, "BinaryToDecimal", Qt::DirectConnection,
                              Q_RETURN_ARG(QVariant, r.id), Q_ARG(QString, f.id));
    return r;
}

Result splitDirect(const Card& c) {
    Fields f(c);
    direct->DoTheSplit(f.mask, f.hex, f.fac, f.id);
    return Result{direct->BinaryToDecimal(f.fac), direct->BinaryToDecimal(f.id)};
}

template <Result (*Split)(const Card&)> void run(benchmark::State& state) {
    const Card& c = card(static_cast<int>(state.range(0)));
    const Result check = Split(c);
    if (check.facility != c.facility || check.id != c.id) {
        state.SkipWithError("wrong split");
        return;
    }
    for (auto _ : state) {
        Result r = Split(c);
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(c.name);
}

BENCHMARK(run<splitByName>)->Name("GetIdSplit/byName")->Arg(26)->Arg(35)->Arg(64);
BENCHMARK(run<splitDirect>)->Name("GetIdSplit/direct")->Arg(26)->Arg(35)->Arg(64);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QPluginLoader loader(QStringLiteral(TORMELIN_PLUGIN_DIR "/libquorvex.so"));
    QObject* factory = loader.instance();
    if (!factory) {
        std::fprintf(stderr, "%s\n", qPrintable(loader.errorString()));
        return 1;
    }
    QWidget form;
    if (!QMetaObject::invokeMethod(factory, "create", Qt::DirectConnection,
                                   Q_RETURN_ARG(QObject*, byName), Q_ARG(QWidget*, &form)) ||
        !byName) {
        std::fprintf(stderr, "the plugin made no control\n");
        return 1;
    }
    direct = new Quorvex(&form);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
