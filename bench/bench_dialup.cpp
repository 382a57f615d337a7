// One connection probe of each dial-up back end: NetworkManager (python-dbusmock
// on a private bus), pppd over a fixture tree, and the simulated modem file.
// NetworkManager's probe answers from the state its signals keep, so while nothing
// changes it costs no call; BM_NetworkManagerAsked measures the call it makes
// after a change.
#include "NetworkManagerMock.h"
#include "platform/dialup/NetworkManagerDialup.h"
#include "platform/dialup/PppDialup.h"
#include "platform/dialup/SimulatedDialup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace horodial;
using horodial::test::NetworkManagerMock;

namespace {

// Creates the parent folders first; any open or short-write failure ends the whole benchmark
// process through qFatal instead of skipping one benchmark.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

// The connection check before the loop makes sure the timed probes are ones that find the link.
// With ethernetFirst, an activated wired connection is added ahead of the gsm one, so the gsm
// connection is not the first active one.
void probeNetworkManager(benchmark::State& state, bool ethernetFirst) {
    NetworkManagerMock mock;
    if (!mock.startError().isEmpty()) {
        state.SkipWithError(qPrintable(mock.startError()));
        return;
    }
    if (ethernetFirst) {
        mock.addActive(mock.addProfile(QStringLiteral("802-3-ethernet"), QStringLiteral("Filaire")),
                       NetworkManagerMock::Activated);
    }
    mock.addActive(mock.addProfile(QStringLiteral("gsm"), QStringLiteral("Orange")),
                   NetworkManagerMock::Activated);
    NetworkManagerDialup service(mock.bus());
    if (!service.isConnected()) {
        state.SkipWithError("the probe did not see the connection");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.isConnected());
    }
}

// The probe after each change: the state is marked out of date by a signal, and
// the probe asks NetworkManager.
void BM_NetworkManagerAsked(benchmark::State& state) {
    NetworkManagerMock mock;
    if (!mock.startError().isEmpty()) {
        state.SkipWithError(qPrintable(mock.startError()));
        return;
    }
    // The active connection's path is kept so each iteration can change that one connection's
    // state.
    const QString active =
        mock.addActive(mock.addProfile(QStringLiteral("gsm"), QStringLiteral("Orange")),
                       NetworkManagerMock::Activated);
    NetworkManagerDialup service(mock.bus());
    // The mock starts Activated, so the first iteration's Activating is a real change. After that,
    // each iteration sets the other of the two values (Activating, Activated, Activating, and so
    // on), so every probe follows a signal.
    uint next = NetworkManagerMock::Activating;
    for (auto _ : state) {
        // The state change and the event processing that delivers its signal stay outside the
        // timing; only the probe that follows is measured.
        state.PauseTiming();
        mock.setActiveState(active, next);
        next = next == NetworkManagerMock::Activated ? NetworkManagerMock::Activating
                                                     : NetworkManagerMock::Activated;
        // Delivers the mock's signal to the service before the timed probe, so the probe sees its
        // state marked out of date.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        benchmark::DoNotOptimize(service.isConnected());
    }
}
BENCHMARK(BM_NetworkManagerAsked)->Unit(benchmark::kMicrosecond);

void BM_NetworkManagerProbe(benchmark::State& state) {
    probeNetworkManager(state, false);
}
BENCHMARK(BM_NetworkManagerProbe)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_NetworkManagerProbeBehindEthernet(benchmark::State& state) {
    probeNetworkManager(state, true);
}
BENCHMARK(BM_NetworkManagerProbeBehindEthernet)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Nobody owns NetworkManager's name: each probe should answer at once.
void BM_NetworkManagerAbsent(benchmark::State& state) {
    // With nothing started on the bus, no process owns the NetworkManager name.
    NetworkManagerMock bus(NetworkManagerMock::With::Nothing);
    if (!bus.startError().isEmpty()) {
        state.SkipWithError(qPrintable(bus.startError()));
        return;
    }
    NetworkManagerDialup service(bus.bus());
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.isConnected());
        benchmark::DoNotOptimize(service.entries());
        benchmark::DoNotOptimize(service.activeConnection());
    }
}
BENCHMARK(BM_NetworkManagerAbsent)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The name is owned by a process that never answers: each operation lasts one
// call's time limit, far below D-Bus's default of 25 seconds.
void BM_NetworkManagerSilent(benchmark::State& state) {
    NetworkManagerMock bus(NetworkManagerMock::With::Nothing);
    // Both the bus and the silent owner must be up; either failure skips with one message.
    if (!bus.startError().isEmpty() || !bus.startSilentOwner()) {
        state.SkipWithError("the silent owner did not start");
        return;
    }
    NetworkManagerDialup service(bus.bus());
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.isConnected());
        benchmark::DoNotOptimize(service.entries());
        benchmark::DoNotOptimize(service.activeConnection());
    }
}
// Three iterations only, in milliseconds, because each of the three calls per iteration waits out
// a call's time limit.
BENCHMARK(BM_NetworkManagerSilent)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PppProbe(benchmark::State& state) {
    QTemporaryDir root;
    writeFile(root.filePath(QStringLiteral("run/ppp-orange.pid")), "1234\nppp0\n");
    // A second pid file that belongs to no pppd process.
    writeFile(root.filePath(QStringLiteral("run/sshd.pid")), "99\n");
    // The length 27 is given because the literal holds NUL separators that would cut a plain C
    // string short: "/usr/sbin/pppd" plus NUL is 15 bytes, "call" plus NUL brings it to 20, and
    // "orange" plus NUL to 27.
    writeFile(root.filePath(QStringLiteral("proc/1234/cmdline")),
              QByteArray("/usr/sbin/pppd\0call\0orange\0", 27));
    writeFile(root.filePath(QStringLiteral("sys/class/net/ppp0/operstate")), "unknown\n");
    writeFile(root.filePath(QStringLiteral("sys/class/net/ppp0/flags")), "0x10d1\n");
    // The service reads its run, proc and sys paths under the temporary root instead of the
    // system's.
    PppDialup service(root.path());
    if (!service.isConnected()) {
        state.SkipWithError("the probe did not see the link");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.isConnected());
    }
}
BENCHMARK(BM_PppProbe)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SimulatedProbe(benchmark::State& state) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("modem.txt"));
    // Two entries, with Orange named as the active and connected one.
    writeFile(name, "entry Orange\nentry Free\nactive Orange connected\n");
    SimulatedDialup service(name);
    if (!service.isConnected()) {
        state.SkipWithError("the probe did not see the connection");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.isConnected());
    }
}
BENCHMARK(BM_SimulatedProbe)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Created before any benchmark runs; benchmark::Initialize then takes its own flags from argc
    // and argv.
    QCoreApplication app(argc, argv); // QtDBus needs one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
