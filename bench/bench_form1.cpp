// The main window's history rebuild over the largest log, on the real window.
#include "FakeServices.h"
#include "FullFixture.h"
#include "app/Form1.h"
#include "history/HistoryFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace horodial;

namespace {

void BM_ChartarAllDates(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    bench::writeFullDataFolder(folder);
    test::FakeServices services;
    services.clock.set(QDate(2026, 12, 13), QTime(10, 0));
    Form1 form(services.services, folder);
    form.load();
    // "Toutes": every connection is listed.
    auto* combo4 = form.findChild<QComboBox*>(QStringLiteral("Combo4"));
    combo4->setCurrentIndex(2);
    form.history().Combo4_Click();
    for (auto _ : state) {
        form.chartar();
    }
    if (!services.dialogs.asked.isEmpty()) {
        state.SkipWithError("a message box was asked");
    }
}
BENCHMARK(BM_ChartarAllDates)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
