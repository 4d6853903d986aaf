// Quorvex's speed, reported as calls per second of one core (CPU time).
//
// Split/host: DoTheSplit through the program's host (QuorvexHost), as GET ID calls it.
// Split/byName: DoTheSplit through QMetaObject::invokeMethod with the method's name on the
// plugin's control, resolved anew on every call.
// GetIdSplit/...: GET ID's whole use, DoTheSplit and BinaryToDecimal of the two fields, by
// name on the plugin's control and directly on the same code compiled into this program.
// Growth/...: Hex2Bin, DoTheSplit and Mask over inputs of N digits or bits, with the fitted
// complexity (it should come out as O(N)).
// TORMELIN_PLUGIN_DIR may name the folder of another build's plugin, to compare builds; the
// direct and growth runs always use this build's code.
#include "filter/quorvex.h"
#include "ui/quorvexhost.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPluginLoader>
#include <QWidget>

#include <cstdio>
#include <malloc.h>
#include <memory>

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
QuorvexHost* host = nullptr;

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

Result splitByHost(const Card& c) {
    Fields f(c);
    host->doTheSplit(f.mask, f.hex, f.fac, f.id);
    return Result{host->binaryToDecimal(f.fac), host->binaryToDecimal(f.id)};
}

template <Result (*Split)(const Card&)> void getIdSplit(benchmark::State& state) {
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
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(c.name);
}

// DoTheSplit alone, as the program calls it through its host.
void splitHost(benchmark::State& state) {
    const Card& c = card(static_cast<int>(state.range(0)));
    Fields f(c);
    if (!host->doTheSplit(f.mask, f.hex, f.fac, f.id) ||
        host->binaryToDecimal(f.fac) != c.facility || host->binaryToDecimal(f.id) != c.id) {
        state.SkipWithError("wrong split");
        return;
    }
    for (auto _ : state) {
        host->doTheSplit(f.mask, f.hex, f.fac, f.id);
        benchmark::DoNotOptimize(f.id);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(c.name);
}

// DoTheSplit alone, by name on every call.
void splitByNameOnly(benchmark::State& state) {
    const Card& c = card(static_cast<int>(state.range(0)));
    Fields f(c);
    for (auto _ : state) {
        QMetaObject::invokeMethod(byName, "DoTheSplit", Qt::DirectConnection,
                                  Q_ARG(QString&, f.mask), Q_ARG(QString&, f.hex),
                                  Q_ARG(QString&, f.fac), Q_ARG(QString&, f.id));
        benchmark::DoNotOptimize(f.id);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(c.name);
}

// N hexadecimal digits of a card-like pattern.
QString hexDigits(qsizetype n) {
    static const QString pattern = QStringLiteral("025F4C31FEDCBA98");
    QString hex;
    hex.reserve(n);
    while (hex.size() < n)
        hex.append(pattern.left(n - hex.size()));
    return hex;
}

void growthHex2Bin(benchmark::State& state) {
    QString hex = hexDigits(state.range(0));
    for (auto _ : state) {
        QString bits;
        direct->Hex2Bin(hex, bits);
        benchmark::DoNotOptimize(bits);
    }
    state.SetComplexityN(state.range(0));
}

void growthDoTheSplit(benchmark::State& state) {
    QString hex = hexDigits(state.range(0));
    QString mask = QStringLiteral("PFFI").repeated(state.range(0));
    QString fac;
    QString id;
    for (auto _ : state) {
        direct->DoTheSplit(mask, hex, fac, id);
        benchmark::DoNotOptimize(id);
    }
    state.SetComplexityN(state.range(0));
}

void growthMask(benchmark::State& state) {
    QString hex = hexDigits(state.range(0) / 4);
    QString bits;
    direct->Hex2Bin(hex, bits);
    QString filter = QStringLiteral("PFFI").repeated(state.range(0) / 4);
    QString buf;
    QString fac;
    QString id;
    for (auto _ : state) {
        direct->Mask(bits, buf, filter, fac, id);
        benchmark::DoNotOptimize(id);
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(splitHost)->Name("Split/host")->Arg(26)->Arg(35)->Arg(64);
BENCHMARK(splitByNameOnly)->Name("Split/byName")->Arg(26)->Arg(35)->Arg(64);
BENCHMARK(getIdSplit<splitByHost>)->Name("GetIdSplit/host")->Arg(26)->Arg(35)->Arg(64);
BENCHMARK(getIdSplit<splitByName>)->Name("GetIdSplit/byName")->Arg(26)->Arg(35)->Arg(64);
BENCHMARK(getIdSplit<splitDirect>)->Name("GetIdSplit/direct")->Arg(26)->Arg(35)->Arg(64);
// Hex2Bin's and DoTheSplit's 16-bit digit count ends below 32768 digits.
BENCHMARK(growthHex2Bin)
    ->Name("Growth/Hex2Bin")
    ->RangeMultiplier(4)
    ->Range(8, 8 << 10)
    ->Complexity();
BENCHMARK(growthDoTheSplit)
    ->Name("Growth/DoTheSplit")
    ->RangeMultiplier(4)
    ->Range(8, 8 << 10)
    ->Complexity();
BENCHMARK(growthMask)->Name("Growth/Mask")->RangeMultiplier(4)->Range(32, 32 << 10)->Complexity();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Another folder's plugin (an older build, say) may be measured instead of this build's.
    if (qEnvironmentVariableIsEmpty("TORMELIN_PLUGIN_DIR"))
        qputenv("TORMELIN_PLUGIN_DIR", TORMELIN_PLUGIN_DIR);
    // The growth runs free and allocate up to a megabyte a call. glibc would hand that memory
    // back to the system at each free and fault it in afresh at the next call, which swamps
    // the code's own growth from about 16k bits on; keep it in the process instead.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    QApplication app(argc, argv);

    QPluginLoader loader(QuorvexHost::pluginFile());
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
    auto programHost = std::make_unique<QuorvexHost>(&form);
    if (!programHost->isPresent())
        return 1;
    host = programHost.get();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
