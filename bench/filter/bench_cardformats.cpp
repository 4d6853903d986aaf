// Decoding one card against the whole card-format table, the built-in formats and a user's
// file of twenty more: goal under 50 microseconds a card on this machine.
//   bin/bench_cardformats
// `tormelinctl decode` end to end is measured against `tormelinctl --version` (goal within
// 1.1x) by bench/filter/decode.sh.
#include "filter/cardformats.h"

#include <benchmark/benchmark.h>

namespace {

// Twenty formats of 35 bits, as a site's own file might hold: all fit the card below.
QByteArray userFile() {
    QByteArray json = R"({"formats": [)";
    for (int i = 0; i < 20; ++i) {
        if (i)
            json += ",";
        json += QStringLiteral(R"({"name": "SITE%1", "bits": 35, "facility": [2, %2],
            "card": [%3, 34], "parity": [{"bit": 1, "kind": "even", "over": [2, 18]},
            {"bit": 35, "kind": "odd", "over": [18, 34]}]})")
                    .arg(i)
                    .arg(4 + i)
                    .arg(5 + i)
                    .toUtf8();
    }
    return json + "]}";
}

void decodeOneCard(benchmark::State& state) {
    cardformats::FormatTable table = cardformats::FormatTable::builtIn();
    QStringList problems;
    table.addJson(userFile(), QStringLiteral("site.json"), problems);
    if (!problems.isEmpty())
        state.SkipWithError(qPrintable(problems.first()));
    const cardformats::Format* c1k35s = table.find(QStringLiteral("C1k35s"));
    const QString card = cardformats::encode(*c1k35s, {123, 456789, {}, {}}).bits;
    for (auto _ : state)
        benchmark::DoNotOptimize(table.decode(card));
    state.counters["formats"] = double(table.formats().size());
}
BENCHMARK(decodeOneCard)->Unit(benchmark::kMicrosecond);

// The user's file read and checked as each run of tormelinctl does.
void loadUserFile(benchmark::State& state) {
    const QByteArray json = userFile();
    for (auto _ : state) {
        cardformats::FormatTable table = cardformats::FormatTable::builtIn();
        QStringList problems;
        table.addJson(json, QStringLiteral("site.json"), problems);
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(loadUserFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
