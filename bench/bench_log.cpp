// The printed log and the tariff bar: printing the largest history to a PDF,
// and the bar's 100 ms tick while its cursor stays where it is.
#include "FakeClock.h"
#include "FakeScreen.h"
#include "FullFixture.h"
#include "history/HistoryBuilder.h"
#include "log/PrintLayout.h"
#include "log/TariffBarFrame.h"
#include "platform/QtLinePrinter.h"
#include "shared/MainState.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace horodial;

namespace {

// Every connection of the largest log, as the history shows them with "Toutes".
PrintInput fullLogPrintout(const QString& folder) {
    const auto log = LogFile(folder).readAll();
    const auto plans = PlanFiles(folder).readAll();
    HistoryInput in;
    in.log = &log.value();
    in.plans = &plans.value();
    in.mode = DateMode::All;
    in.todayDay = 10;
    in.todayMonth = 3;
    in.todayYear = 2026;
    in.barFullWidth = 5535;
    const HistoryResult r = buildHistory(in);
    PrintInput p;
    for (const HistoryLine& l : r.list2) {
        p.history << l.text;
    }
    for (const ListLine& l : r.list3) {
        p.totals << l.text;
    }
    p.dateText = QStringLiteral("10/03/2026");
    p.address = QStringLiteral("www.horodial.example");
    return p;
}

// Pagination, drawing and writing the PDF of the whole log.
void BM_PrintFullLogToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    bench::writeFullDataFolder(folder);
    const PrintInput input = fullLogPrintout(folder);
    const QString pdf = folder + QStringLiteral("journal.pdf");
    qsizetype pages = 0;
    for (auto _ : state) {
        const QList<PrintPage> laidOut = paginateLog(input);
        auto printer = QtLinePrinter::toPdf(pdf);
        printPages(*printer, laidOut);
        if (!printer->endDocument().isEmpty()) {
            state.SkipWithError("the PDF could not be written");
            break;
        }
        pages = laidOut.size();
    }
    state.counters["history_lines"] = static_cast<double>(input.history.size());
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pdf_MB"] = static_cast<double>(QFileInfo(pdf).size()) / 1e6;
}
BENCHMARK(BM_PrintFullLogToPdf)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

struct ShownBar {
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0))};
    MainState state;
    test::FakeScreen screen{11520, 15};
    QWidget window;
    TariffBarFrame* frame = nullptr;

    ShownBar() {
        window.resize(1024, 700);
        frame = new TariffBarFrame(clock, state, screen, &window);
        window.show();
        frame->open();
        frame->Timer2->stop(); // the benchmark runs the ticks itself
        frame->Timer2_Timer();
        QApplication::processEvents();
    }
};

// The tick alone, at one instant: nothing changes on screen.
void BM_TariffBarTickStill(benchmark::State& state) {
    ShownBar b;
    const int moves = b.frame->cursorMoves();
    for (auto _ : state) {
        b.frame->Timer2_Timer();
    }
    if (b.frame->cursorMoves() != moves) {
        state.SkipWithError("the cursor moved");
    }
}
BENCHMARK(BM_TariffBarTickStill)->Unit(benchmark::kMicrosecond);

// As the bar runs for a minute: the clock goes on 100 ms a tick, the time
// label is redrawn once a second, the cursor stays put; the window's pending
// paint events run after each tick.
void BM_TariffBarTickWithRepaint(benchmark::State& state) {
    ShownBar b;
    const int moves = b.frame->cursorMoves();
    int ticks = 0;
    for (auto _ : state) {
        if (++ticks == 590) { // stay within the minute: 12:00:00 to 12:00:59
            state.PauseTiming();
            b.clock.set(QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0)));
            ticks = 0;
            state.ResumeTiming();
        }
        b.clock.set(b.clock.now().addMSecs(100));
        b.frame->Timer2_Timer();
        QApplication::processEvents();
    }
    if (b.frame->cursorMoves() != moves) {
        state.SkipWithError("the cursor moved");
    }
}
BENCHMARK(BM_TariffBarTickWithRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
