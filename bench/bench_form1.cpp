// The main window's history rebuild over the largest log, on the real window,
// and a recording in the entry panel on that log.
#include "FakeServices.h"
#include "FullFixture.h"
#include "app/Form1.h"
#include "app/TrayIntegration.h"
#include "history/HistoryBuilder.h"
#include "history/HistoryFrame.h"
#include "log/EntryFrame.h"
#include "platform/Fonts.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"
#include "store/RecordFile.h"

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QStringListModel>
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
    services.dialup.entriesResult.names = {QStringLiteral("Club")};
    TrayIntegration trayIntegration(services.tray);
    Form1 form(services.services, trayIntegration, folder);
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
BENCHMARK(BM_ChartarAllDates)->Unit(benchmark::kMillisecond);

// The floor of the rebuild above: the same lines, already built, set on a bare
// list view of the same font and laid out.
void BM_ListViewFloor(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    bench::writeFullDataFolder(folder);
    const auto log = LogFile(folder).readAll();
    const auto plans = PlanFiles(folder).readAll();
    HistoryInput in;
    in.log = &log.value();
    in.plans = &plans.value();
    in.mode = DateMode::All;
    QStringList lines;
    for (const HistoryLine& l : buildHistory(in).list2) {
        lines << l.text;
    }
    QListView view;
    view.setFont(fixedPitchFont(16));
    view.setUniformItemSizes(true);
    QStringListModel model;
    view.setModel(&model);
    view.resize(700, 410);
    view.show();
    for (auto _ : state) {
        model.setStringList(lines);
        QCoreApplication::processEvents();
    }
    // 32767 connections and a separator between each of the 60 months they fall in.
    if (model.rowCount() != 32826) {
        state.SkipWithError("wrong fixture");
    }
}
BENCHMARK(BM_ListViewFloor)->Unit(benchmark::kMillisecond);

// One connection recorded on a log one record short of full, from the click of
// "Enregistrer" to the rebuilt history drawn. Argument: the date filter line
// the user left ("Mois actuel" or "Toutes").
void BM_RecordOnFullLog(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    bench::writeFullDataFolder(folder);
    const QString log = folder + LogFile::fileName();
    test::FakeServices services;
    services.clock.set(QDate(2026, 12, 13), QTime(10, 0));
    services.dialup.entriesResult.names = {QStringLiteral("Club")};
    TrayIntegration trayIntegration(services.tray);
    Form1 form(services.services, trayIntegration, folder);
    form.load(Form1::Start::BackFromPlans);
    form.history().selectDateFilter(static_cast<int>(state.range(0)));
    EntryFrame& entry = form.entry();
    for (auto _ : state) {
        state.PauseTiming();
        // One record short of full again: the last slot is appended anew.
        RecordFile file;
        if (file.open(log, RecordFile::Mode::ReadWrite).failed() ||
            file.writeInt16(LogFile::kCountPos, LogFile::kMaxRecords - 1).failed()) {
            state.SkipWithError("the log cannot be written");
            break;
        }
        file.close();
        form.saisie_Click();
        entry.setDuration(QStringLiteral("0"), QStringLiteral("12"), QStringLiteral("40"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!entry.Command1_Click()) {
            state.SkipWithError("the connection was not recorded");
            break;
        }
        form.repaint();
    }
    if (!services.dialogs.asked.isEmpty()) {
        state.SkipWithError("a message box was asked");
    }
}
BENCHMARK(BM_RecordOnFullLog)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
