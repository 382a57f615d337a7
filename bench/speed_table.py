#!/usr/bin/env python3
"""Each speed measure beside its floor, the least a program could do for the
same job on the same machine, measured in the same run.

Each pair runs interleaved: in every round the floor and the measure run one
after the other (in alternate order from one round to the next), so that the
load of a shared machine weighs on both alike. The table gives, for each
measure, the median and the range over the rounds, the same for its floor, and
the ratio taken round by round (its median and range), in wall time and in CPU
time (user + system of the process, or the benchmark's CPU time).

Usage:
    bench/speed_table.py [BUILD_DIR] [--rounds N] [--runs K] [--only TEXT]
BUILD_DIR is a Release build with -DHORODIAL_BENCH=ON (default build/bench).
A whole-process measure is the median of K launches in each round; a
benchmark measure is one run of the benchmark binary for that one benchmark.
"""
import argparse
import glob
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

REPORT_DATE = "2026-03-10"


def parse_args():
    p = argparse.ArgumentParser(description="Speed measures beside their floors.")
    p.add_argument("build", nargs="?", default="build/bench")
    p.add_argument("--rounds", type=int, default=7)
    p.add_argument("--runs", type=int, default=5, help="launches of a process in each round")
    p.add_argument("--min-time", type=float, default=0.5,
                   help="seconds each benchmark runs in each round")
    p.add_argument("--only", default="", help="measures whose name holds this text")
    return p.parse_args()


class Sample:
    def __init__(self, wall, cpu):
        self.wall = wall  # milliseconds
        self.cpu = cpu    # milliseconds, None when not known


def run_process(argv, env, expect):
    """Wall and CPU time of one whole process, in milliseconds."""
    start = time.perf_counter()
    p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - start
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != expect:
        sys.exit("%s ended with %d, not %d" % (" ".join(argv), p.returncode, expect))
    return Sample(wall * 1000, (usage.ru_utime + usage.ru_stime) * 1000)


def task_cpu_ms(pid):
    """CPU time so far of every thread of a running process, in milliseconds."""
    total = 0
    for path in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total / 1e6


def run_until_line(argv, marker, env, cleanup):
    """Wall and CPU time from the launch to a line holding marker on standard error."""
    start = time.perf_counter()
    p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    sample = None
    for line in p.stderr:
        if marker in line:
            wall = time.perf_counter() - start
            sample = Sample(wall * 1000, task_cpu_ms(p.pid))
            break
    p.kill()
    p.wait()
    p.stderr.close()
    cleanup()
    if sample is None:
        sys.exit("%s ended without printing %r" % (argv[0], marker))
    return sample


def run_benchmark(binary, name, min_time, env):
    """Time of one iteration of one Google Benchmark, in milliseconds."""
    out = subprocess.run([binary, "--benchmark_filter=^%s$" % name, "--benchmark_format=json",
                          "--benchmark_min_time=%g" % min_time],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, check=True)
    results = json.loads(out.stdout)["benchmarks"]
    if not results:
        sys.exit("%s has no benchmark %s" % (binary, name))
    r = results[0]
    if r.get("error_occurred"):
        sys.exit("%s %s: %s" % (binary, name, r.get("error_message")))
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[r["time_unit"]]
    return Sample(r["real_time"] * scale, r["cpu_time"] * scale)


def median_of(samples):
    return Sample(statistics.median(s.wall for s in samples),
                  statistics.median(s.cpu for s in samples))


class Measure:
    def __init__(self, name, run, floor, goal_ratio=None, goal_ms=None, floor_name=""):
        self.name = name
        self.run = run          # () -> Sample
        self.floor = floor      # () -> Sample, or None
        self.goal_ratio = goal_ratio
        self.goal_ms = goal_ms
        self.floor_name = floor_name
        self.now = []
        self.floors = []


def fmt_ms(v):
    return "%.3f ms" % v if v < 1 else ("%.2f ms" % v if v < 10 else "%.1f ms" % v)


def fmt_range(values):
    return "%s (%s–%s)" % (fmt_ms(statistics.median(values)), fmt_ms(min(values)),
                           fmt_ms(max(values)))


def fmt_ratio(values):
    return "%.2f× (%.2f–%.2f)" % (statistics.median(values), min(values), max(values))


def main():
    args = parse_args()
    build = args.build
    program = os.path.join(build, "src", "horodial")
    tool = lambda name: os.path.join(build, "bench", name)
    needed = [program] + [tool(n) for n in ("make_full_fixture", "floor_read_log", "floor_window",
                                             "bench_store", "bench_history", "bench_form1")]
    missing = [n for n in needed if not os.access(n, os.X_OK)]
    if missing:
        sys.exit("not built: " + ", ".join(missing))

    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    work = tempfile.mkdtemp(prefix="horodial-speed-")
    try:
        data = os.path.join(work, "data")
        os.mkdir(data)
        subprocess.run([tool("make_full_fixture"), data + "/"], check=True)
        modem = os.path.join(work, "modem.txt")
        with open(modem, "w") as f:
            f.write("entry Club\n")
        absent = os.path.join(work, "absent")

        def procs(argv, expect=0):
            return lambda: [run_process(argv, env, expect) for _ in range(args.runs)]

        def bench(binary, name):
            return lambda: [run_benchmark(tool(binary), name, args.min_time, env)]

        def drop_lock():
            lock = os.path.join(data, "horodial.lock")
            if os.path.exists(lock):
                os.remove(lock)

        def window(argv, marker):
            return lambda: [run_until_line(argv, marker, env, drop_lock) for _ in range(args.runs)]

        report = [program, "--report", "--data-dir", data, "--date", REPORT_DATE]
        read_floor = procs([tool("floor_read_log"), data])
        measures = [
            Measure("`horodial --report`, current period, whole process", procs(report),
                    read_floor, goal_ratio=1.5, floor_name="core application reading tarcom.don"),
            Measure("`horodial --report --all`, whole process", procs(report + ["--all"]),
                    read_floor, goal_ratio=2.5, floor_name="same floor"),
            Measure("`--report` on a missing folder", procs(
                [program, "--report", "--data-dir", absent], expect=2), read_floor, goal_ratio=1.3,
                floor_name="same floor"),
            Measure("Reading the whole log and every plan into records (bench_store)",
                    bench("bench_store", "BM_ReadFullLogAndPlans"),
                    bench("bench_store", "BM_ReadFullFilesFloor"), goal_ratio=5,
                    floor_name="QFile::readAll of the four files"),
            Measure("The history list shown on the window, all dates (bench_form1)",
                    bench("bench_form1", "BM_ChartarAllDates"),
                    bench("bench_form1", "BM_ListViewFloor"), goal_ratio=5,
                    floor_name="the same lines set on a QListView"),
            Measure("History build, all dates, no widgets (bench_history)",
                    bench("bench_history", "BM_BuildAllDates"), None, goal_ms=5),
            Measure("Command to first window, full log", window(
                [program, "--data-dir", data, "--dialup", "sim:" + modem, "--verbose"],
                "première fenêtre".encode()),
                window([tool("floor_window")], b"first window painted"), goal_ratio=1.2,
                floor_name="bare window, full screen, one label"),
        ]
        measures = [m for m in measures if args.only in m.name]

        for r in range(args.rounds):
            for m in measures:
                if m.floor is None:
                    m.now.append(median_of(m.run()))
                    continue
                if r % 2 == 0:
                    f = median_of(m.floor())
                    n = median_of(m.run())
                else:
                    n = median_of(m.run())
                    f = median_of(m.floor())
                m.now.append(n)
                m.floors.append(f)
            print("round %d of %d done" % (r + 1, args.rounds), file=sys.stderr)

        print("Full log: 32767 records, 255 plans; %d rounds, %d launches of each process a "
              "round; median (min–max)." % (args.rounds, args.runs))
        print()
        print("| Measure | Now | Floor | Ratio (wall) | Ratio (CPU) | Goal |")
        print("|---|---|---|---|---|---|")
        for m in measures:
            now = fmt_range([s.wall for s in m.now])
            if m.floor is None:
                goal = "≤ %g ms" % m.goal_ms
                print("| %s | %s | — | — | — | %s |" % (m.name, now, goal))
                continue
            floor = fmt_range([s.wall for s in m.floors])
            wall = fmt_ratio([n.wall / f.wall for n, f in zip(m.now, m.floors)])
            cpu = fmt_ratio([n.cpu / f.cpu for n, f in zip(m.now, m.floors) if f.cpu > 0])
            print("| %s | %s | %s: %s | %s | %s | ≤ %g× |" % (m.name, now, m.floor_name, floor,
                                                            wall, cpu, m.goal_ratio))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
