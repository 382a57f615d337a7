// Reading a full log and every plan, and one synced append to the log.
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace horodial;

namespace {

// A data folder with 32767 log records and 255 plans, written once.
const QString& fullFolder() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path() + QLatin1Char('/');
        QByteArray log(15 * 32768, '\0');
        log[0] = static_cast<char>(0xFF);
        log[1] = 0x7F;
        for (int n = 1; n <= 32767; ++n) {
            TarcomRec r;
            r.numero = static_cast<float>(n);
            r.heure = 1;
            r.minute = static_cast<quint8>(n % 60);
            r.jour = static_cast<quint8>(n % 28 + 1);
            r.mois = static_cast<quint8>(n % 12 + 1);
            r.annee = static_cast<qint16>(2000 + n % 20);
            r.fai = static_cast<quint8>(n % 255 + 1);
            r.tarif = static_cast<quint8>(n % 3);
            log.replace(15 * n - 1, 15, LogFile::encode(r));
        }
        QFile f(p + LogFile::fileName());
        if (f.open(QIODevice::WriteOnly)) {
            f.write(log);
        }
        PlanFiles plans(p);
        for (int i = 1; i <= 255; ++i) {
            PlanFiles::PlanInput in;
            in.name = QStringLiteral("Forfait %1").arg(i);
            in.tarif = i % 5;
            in.heures = 20;
            in.active = i <= 6;
            in.resetDay = i % 28 + 1;
            (void)plans.create(in);
        }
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
        if (l.value().records.size() != 32767 || p.value().plans.size() != 255) {
            state.SkipWithError("wrong fixture");
        }
    }
}
BENCHMARK(BM_ReadFullLogAndPlans)->Unit(benchmark::kMillisecond);

void BM_AppendSynced(benchmark::State& state) {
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
        if (++appended >= 32000) {
            state.PauseTiming();
            QFile::remove(log.path());
            appended = 1;
            state.ResumeTiming();
        }
        auto n = log.append(r);
        if (!n.ok()) {
            state.SkipWithError("append failed");
        }
    }
}
BENCHMARK(BM_AppendSynced)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
