// What a connected tick adds to count the bytes a connection carries: the two
// counters of the interface read, their growth added up and, when they grew,
// our connection record written whole and the strip's texts made. Measured on the
// loopback interface, in a folder beside the running directory (a disk, not
// a memory file system, where one exists).
#include "monitor/TrafficCount.h"
#include "platform/InterfaceCounters.h"
#include "shared/VolumeText.h"
#include "store/ConnectionStateFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace horodial;

namespace {

// The counters read and added up; nothing grew, nothing written.
void BM_CountingTickIdleLink(benchmark::State& state) {
    InterfaceCounters counters;
    TrafficCount count;
    count.begin();
    const QString lo = QStringLiteral("lo");
    for (auto _ : state) {
        auto r = counters.read(lo);
        if (r) {
            r->received = 0; // the loopback moves with the system: held still here
            r->sent = 0;
        }
        benchmark::DoNotOptimize(count.add(lo, r));
    }
}
BENCHMARK(BM_CountingTickIdleLink);

// The counters grew: the record is written as well (put on disk by the minute's
// write, not by this one).
void BM_CountingTickBusyLink(benchmark::State& state) {
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench_traffic-XXXXXX"));
    InterfaceCounters counters;
    TrafficCount count;
    count.begin();
    ConnectionStateFile file(dir.path() + QLatin1Char('/'));
    ConnectionStateFile::Record record;
    record.status = ConnectionStateFile::Status::Running;
    record.sequence = 1;
    record.tempStart = QByteArray(10, '\0');
    const QString lo = QStringLiteral("lo");
    quint64 grown = 0;
    for (auto _ : state) {
        auto r = counters.read(lo);
        if (r) {
            grown += 1500; // a packet a tick at least
            r->received = grown;
            r->sent = grown;
        }
        if (count.add(lo, r)) {
            record.bytesReceived = count.received();
            record.bytesSent = count.sent();
            if (file.write(record, ConnectionStateFile::Sync::No)) {
                state.SkipWithError("write failed");
                return;
            }
            // The strip's volume so far and its tooltip's rates.
            benchmark::DoNotOptimize(runningVolumeText(count.received(), count.sent()));
            benchmark::DoNotOptimize(ratesText(count.received(), count.sent(),
                                               double(count.lastStep().received),
                                               double(count.lastStep().sent)));
        }
    }
}
BENCHMARK(BM_CountingTickBusyLink);

} // namespace

BENCHMARK_MAIN();
