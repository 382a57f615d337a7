// Reading a full log and every plan, one synced append to the log, and one
// plan saved from the plan window (its three records rewritten).
#include "FullFixture.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace horodial;

namespace {

// Both statics are made once, on the first call, and the temporary folder lasts until the program
// exits. The two read benchmarks share this folder. The fixture's return value is not checked
// here; a folder that was written wrongly shows up as "wrong fixture" in the benchmarks.
const QString& fullFolder() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path() + QLatin1Char('/');
        horodial::bench::writeFullDataFolder(p);
        return p;
    }();
    return path;
}

void BM_ReadFullLogAndPlans(benchmark::State& state) {
    const QString folder = fullFolder();
    const LogFile log(folder);
    const PlanFiles plans(folder);
    for (auto _ : state) {
        auto l = log.readAll();
        auto p = plans.readAll();
        benchmark::DoNotOptimize(l.value().records.data());
        benchmark::DoNotOptimize(p.value().plans.data());
        // Checked on every iteration, so a short fixture skips the benchmark instead of timing a
        // smaller read.
        if (l.value().records.size() != 32767 || p.value().plans.size() != 255) {
            state.SkipWithError("wrong fixture");
        }
    }
}
BENCHMARK(BM_ReadFullLogAndPlans)->Unit(benchmark::kMillisecond);

// The floor of the read above: the bytes of the four files, nothing decoded.
void BM_ReadFullFilesFloor(benchmark::State& state) {
    const QString folder = fullFolder();
    // The four files are read by name, bypassing LogFile and PlanFiles.
    const QStringList names{QStringLiteral("tarcom.don"), QStringLiteral("fai.don"),
                            QStringLiteral("fai2.don"), QStringLiteral("fai3.don")};
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString& name : names) {
            QFile f(folder + name);
            if (!f.open(QIODevice::ReadOnly)) {
                state.SkipWithError("missing file");
                break;
            }
            const QByteArray bytes = f.readAll();
            benchmark::DoNotOptimize(bytes.constData());
            total += bytes.size();
        }
        // 15 × 32768 = 491520 bytes, the size of the log file alone, so the check holds only if
        // the log was written whole.
        if (total < 15 * 32768) {
            state.SkipWithError("wrong fixture");
        }
    }
}
BENCHMARK(BM_ReadFullFilesFloor)->Unit(benchmark::kMillisecond);

void BM_AppendSynced(benchmark::State& state) {
    // A fresh, empty folder, separate from the shared full one, so the appends start from nothing.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    LogFile log(folder);
    TarcomRec r;
    r.heure = 1;
    r.jour = 5;
    r.mois = 3;
    r.annee = 2002;
    r.fai = 1;
    r.tarif = 1;
    int appended = 0;
    for (auto _ : state) {
        // The log never grows past 31999 records. Iterations 1 to 31999 append without removal.
        // Iteration 32000 removes the file with timing paused, appends one record and restarts the
        // count at 1.
        if (++appended >= 32000) {
            state.PauseTiming();
            QFile::remove(log.path());
            appended = 1;
            state.ResumeTiming();
        }
        auto n = log.append(r);
        // A failed append marks the benchmark but the loop goes on.
        if (!n.ok()) {
            state.SkipWithError("append failed");
        }
    }
}
BENCHMARK(BM_AppendSynced)->Unit(benchmark::kMillisecond);

// "Enreg. Modif." of the plan window over the full set of plans: plan 128
// rewritten, its name and settings changing at each save.
void BM_PlanUpdate(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    horodial::bench::writeFullDataFolder(folder);
    PlanFiles plans(folder);
    PlanFiles::PlanInput in;
    in.tarif = 1;
    in.heures = 30;
    in.active = false;
    int saved = 0;
    for (auto _ : state) {
        ++saved;
        // The name alternates between "Forfait 1" and "Forfait 0", resetDay cycles through 1 to 28
        // and arrondi flips each save, so no two saves in a row write the same plan.
        in.name = QStringLiteral("Forfait %1").arg(saved % 2);
        in.resetDay = saved % 28 + 1;
        in.arrondi = saved % 2 == 0;
        // update's result is read as failed when true, so a true result skips the benchmark.
        if (plans.update(128, in)) {
            state.SkipWithError("update failed");
        }
    }
}
BENCHMARK(BM_PlanUpdate)->Unit(benchmark::kMillisecond);

} // namespace

// No QCoreApplication is made here; the file and plan classes run without one.
BENCHMARK_MAIN();
