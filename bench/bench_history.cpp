// The history build without widgets over the largest log: 32767 records, 255 plans.
#include "FullFixture.h"
#include "history/HistoryBuilder.h"
#include "history/HistoryLine.h"
#include "history/HistoryLineStore.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace horodial;

namespace {

struct Data {
    LogFile::Snapshot log;
    PlanFiles::Snapshot plans;
    QString folder;
};

const Data& fullData() {
    static QTemporaryDir dir;
    static const Data data = [] {
        Data d;
        d.folder = dir.path() + QLatin1Char('/');
        horodial::bench::writeFullDataFolder(d.folder);
        d.log = LogFile(d.folder).readAll().value();
        d.plans = PlanFiles(d.folder).readAll().value();
        return d;
    }();
    return data;
}

HistoryInput inputFor(const Data& d, DateMode mode) {
    HistoryInput in;
    in.log = &d.log;
    in.plans = &d.plans;
    in.mode = mode;
    in.todayDay = 10;
    in.todayMonth = 3;
    in.todayYear = 2026;
    in.barFullWidth = 5535;
    return in;
}

// Every connection shown: the largest history list and the most costs.
void BM_BuildAllDates(benchmark::State& state) {
    const Data& d = fullData();
    const HistoryInput in = inputFor(d, DateMode::All);
    for (auto _ : state) {
        HistoryResult r = buildHistory(in);
        if (r.connectionCount != 32767) {
            state.SkipWithError("wrong fixture");
        }
        benchmark::DoNotOptimize(r.list2.data());
    }
}
BENCHMARK(BM_BuildAllDates)->Unit(benchmark::kMillisecond);

// The same build as the window makes it: the lines go into the list's store,
// which keeps its room from one build to the next.
void BM_BuildAllDatesIntoStore(benchmark::State& state) {
    const Data& d = fullData();
    const HistoryInput in = inputFor(d, DateMode::All);
    HistoryLineStore store;
    for (auto _ : state) {
        store.clear();
        HistoryResult r = buildHistory(in, &store);
        if (store.size() != 32826) {
            state.SkipWithError("wrong fixture");
        }
        benchmark::DoNotOptimize(r.shownSlots.data());
    }
}
BENCHMARK(BM_BuildAllDatesIntoStore)->Unit(benchmark::kMillisecond);

// The start-up's build: the current period of every plan, with the bars.
void BM_BuildCurrentPeriod(benchmark::State& state) {
    const Data& d = fullData();
    const HistoryInput in = inputFor(d, DateMode::CurrentPeriod);
    for (auto _ : state) {
        HistoryResult r = buildHistory(in);
        benchmark::DoNotOptimize(r.list2.data());
    }
}
BENCHMARK(BM_BuildCurrentPeriod)->Unit(benchmark::kMillisecond);

// What a rebuild costs in the window: reading both files, then building.
void BM_ReadAndBuildAllDates(benchmark::State& state) {
    const Data& d = fullData();
    for (auto _ : state) {
        const auto log = LogFile(d.folder).readAll();
        const auto plans = PlanFiles(d.folder).readAll();
        HistoryInput in = inputFor(d, DateMode::All);
        in.log = &log.value();
        in.plans = &plans.value();
        HistoryResult r = buildHistory(in);
        benchmark::DoNotOptimize(r.list2.data());
    }
}
BENCHMARK(BM_ReadAndBuildAllDates)->Unit(benchmark::kMillisecond);

// "Affichage inversé" on a built list of every connection.
void BM_AfficonAllDates(benchmark::State& state) {
    const Data& d = fullData();
    const HistoryResult built = buildHistory(inputFor(d, DateMode::All));
    int ordre = 1;
    for (auto _ : state) {
        auto lines = afficon(built.list2, ordre);
        ordre = 1 - ordre;
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_AfficonAllDates)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
