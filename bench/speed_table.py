#!/usr/bin/env python3
"""Each speed measure beside its floor, the least a program could do for the
same job on the same machine, measured in the same run.

Each pair runs interleaved: in every round the floor and the measure run one
after the other (in alternate order from one round to the next), so that the
load of a shared machine weighs on both alike. The table gives, for each
measure, the median and the range over the rounds, the same for its floor, and
the ratio taken round by round (its median and range), in wall time and in CPU
time (user + system of the process, or the benchmark's CPU time).

The first-window row runs on a virtual X display (Xvfb) with a window manager
(openbox) and no notification area, where the program shows its window; with
--window-display offscreen it runs on Qt's offscreen platform instead.

The idle rows are the program waiting hidden in the notification area of a
virtual X display (Xvfb, openbox and trayer) over a small data folder with the
simulated modem, beside the bare tray program (an icon in the notification area
and a one-second timer): in every round the two start together, and after 5
seconds of start-up the CPU time of all their threads over the next
--idle-seconds and their resident memory at the end are taken, with the ratios
of the round. --idle-seconds 0 leaves these rows out; bench/idle.sh measures the
same over longer spans and for every dial-up back end.

Usage:
    bench/speed_table.py [BUILD_DIR] [--rounds N] [--runs K] [--only TEXT]
                         [--idle-seconds S] [--window-display xvfb|offscreen]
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
    p.add_argument("--idle-seconds", type=float, default=10,
                   help="measured span of the idle rows in each round, after 5 seconds of "
                        "start-up; 0 leaves them out")
    p.add_argument("--window-display", choices=("xvfb", "offscreen"), default="xvfb",
                   help="where the first-window row runs: a virtual X display with openbox "
                        "(the default) or Qt's offscreen platform")
    return p.parse_args()


class Sample:
    def __init__(self, wall, cpu, rss=None):
        self.wall = wall  # milliseconds
        self.cpu = cpu    # milliseconds, None when not known
        self.rss = rss    # kilobytes of resident memory, for the idle rows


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


class VirtualDisplay:
    """A virtual X display (Xvfb) with a window manager (openbox) and, with tray,
    a notification area (trayer), where the program waits hidden; without one
    the program keeps its window shown."""

    def __init__(self, base_env, tray, needed_for):
        tools = ["Xvfb", "openbox"] + (["trayer", "xdotool", "xwininfo"] if tray else [])
        missing = [t for t in tools if shutil.which(t) is None]
        if missing:
            sys.exit("%s need %s" % (needed_for, ", ".join(missing)))
        self.procs = []
        read_end, write_end = os.pipe()
        self.procs.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL))
        os.close(write_end)
        # Xvfb writes its display number once it takes connections; an end of file
        # without it means it stopped.
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            self.close()
            sys.exit("the virtual display did not start")
        self.env = dict(base_env, DISPLAY=":" + number, QT_QPA_PLATFORM="xcb")
        helpers = [["openbox"]]
        if tray:
            helpers.append(["trayer", "--edge", "top", "--align", "right", "--widthtype",
                            "pixel", "--width", "160", "--heighttype", "pixel", "--height", "24"])
        for argv in helpers:
            self.procs.append(subprocess.Popen(argv, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL, env=self.env))
        time.sleep(1)

    def close(self):
        for p in reversed(self.procs):
            p.terminate()
            p.wait()
        self.procs = []

    def tray_windows(self, pid):
        """The windows a process shows: icons in the notification area (inside
        trayer's windows) and the others."""
        def ids(argv):
            out = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                 env=self.env).stdout.decode()
            return out

        embedded = set()
        for tray in ids(["xdotool", "search", "--class", "trayer"]).split():
            for line in ids(["xwininfo", "-tree", "-id", tray]).splitlines():
                words = line.split()
                if words and words[0].startswith("0x"):
                    embedded.add(int(words[0], 16))
        shown = [int(w) for w in ids(["xdotool", "search", "--onlyvisible", "--pid",
                                      str(pid)]).split()]
        icons = sum(1 for w in shown if w in embedded)
        return icons, len(shown) - icons


def process_rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def process_wakeups(pid):
    """Context switches so far of every thread of a running process."""
    total = 0
    for path in glob.glob("/proc/%d/task/*/status" % pid):
        try:
            with open(path) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except (OSError, ValueError, IndexError):
            pass
    return total


IDLE_SETTLE = 5  # seconds of start-up before the idle span


def run_quiet_pair(program_argv, floor_argv, env, span, started=None, ticking=True):
    """A program and its floor started together and left alone: CPU time of all
    their threads over span seconds after IDLE_SETTLE seconds of start-up, in
    milliseconds, and their resident memory at the end. Returns (program, floor)
    samples. started(pid, argv) checks each after its start-up; with ticking,
    the program must wake about once a second."""
    procs = [subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
             for argv in (program_argv, floor_argv)]
    try:
        time.sleep(IDLE_SETTLE)
        for p, argv in zip(procs, (program_argv, floor_argv)):
            if p.poll() is not None:
                sys.exit("%s stopped during its start-up (%d)" % (argv[0], p.returncode))
            if started:
                started(p.pid, argv)
        start = [task_cpu_ms(p.pid) for p in procs]
        woke = process_wakeups(procs[0].pid)
        time.sleep(span)
        end = [task_cpu_ms(p.pid) for p in procs]
        rss = [process_rss_kb(p.pid) for p in procs]
        # A program that does not tick about once a second sits in a question.
        if ticking and process_wakeups(procs[0].pid) - woke < span / 2:
            sys.exit("%s woke less than once every 2 s: not ticking" % program_argv[0])
    finally:
        for p in procs:
            p.kill()
            p.wait()
    return tuple(Sample(None, e - s, r) for s, e, r in zip(start, end, rss))


def run_idle_pair(program_argv, floor_argv, display, span):
    """The program and its floor started together and left idle in the tray, each
    with one icon in the notification area and no window shown."""
    def in_tray(pid, argv):
        icons, others = display.tray_windows(pid)
        if (icons, others) != (1, 0):
            sys.exit("%s: %d icon(s) in the notification area and %d window(s) shown, "
                     "not one and none" % (argv[0], icons, others))
    return run_quiet_pair(program_argv, floor_argv, display.env, span, started=in_tray)


def median_of(samples):
    return Sample(statistics.median(s.wall for s in samples),
                  statistics.median(s.cpu for s in samples))


class Measure:
    """A measure and its floor, one after the other in each round; one row."""

    def __init__(self, name, run, floor, goal_ratio=None, goal_ms=None, floor_name="",
                 goal_cpu=False):
        self.name = name
        self.goal_cpu = goal_cpu  # goal_ms bounds the CPU time, not the wall time
        self.run = run          # () -> [Sample]
        self.floor = floor      # () -> [Sample], or None
        self.goal_ratio = goal_ratio
        self.goal_ms = goal_ms
        self.floor_name = floor_name
        self.now = []
        self.floors = []

    def run_round(self, r):
        if self.floor is None:
            self.now.append(median_of(self.run()))
            return
        if r % 2 == 0:
            f = median_of(self.floor())
            n = median_of(self.run())
        else:
            n = median_of(self.run())
            f = median_of(self.floor())
        self.now.append(n)
        self.floors.append(f)

    def rows(self):
        now = fmt_range([s.wall for s in self.now])
        if self.floor is None:
            if self.goal_cpu:
                cpu = fmt_range([s.cpu for s in self.now])
                return ["| %s | %s; CPU %s | — | — | — | — | CPU ≤ %g ms |" % (
                    self.name, now, cpu, self.goal_ms)]
            goal = "≤ %g ms" % self.goal_ms
            return ["| %s | %s | — | — | — | — | %s |" % (self.name, now, goal)]
        floor = fmt_range([s.wall for s in self.floors])
        wall = fmt_ratio([n.wall / f.wall for n, f in zip(self.now, self.floors)])
        cpu = fmt_ratio([n.cpu / f.cpu for n, f in zip(self.now, self.floors) if f.cpu > 0])
        return ["| %s | %s | %s: %s | %s | %s | — | ≤ %g× |" % (
            self.name, now, self.floor_name, floor, wall, cpu, self.goal_ratio)]


class IdleMeasure:
    """A program left idle beside its floor, the two started together in each
    round; two rows, CPU time over the span and resident memory at its end."""

    def __init__(self, name, pair, span, cpu_goal, rss_goal, floor_name):
        self.name = name
        self.pair = pair        # () -> (Sample, Sample), the program's and the floor's
        self.span = span
        self.cpu_goal = cpu_goal
        self.rss_goal = rss_goal
        self.floor_name = floor_name
        self.now = []
        self.floors = []

    def run_round(self, r):
        n, f = self.pair()
        self.now.append(n)
        self.floors.append(f)

    def rows(self):
        cpu = fmt_ratio([n.cpu / f.cpu for n, f in zip(self.now, self.floors) if f.cpu > 0])
        rss = fmt_ratio([n.rss / f.rss for n, f in zip(self.now, self.floors) if f.rss > 0])
        return [
            "| %s: CPU time over %g s | %s | %s: %s | — | %s | — | ≤ %g× |" % (
                self.name, self.span, fmt_range([s.cpu for s in self.now]), self.floor_name,
                fmt_range([s.cpu for s in self.floors]), cpu, self.cpu_goal),
            "| %s: resident memory | %s | %s: %s | — | — | %s | %s |" % (
                self.name, fmt_mb_range([s.rss for s in self.now]), self.floor_name,
                fmt_mb_range([s.rss for s in self.floors]), rss,
                "≤ %g×" % self.rss_goal if self.rss_goal else "—"),
        ]


def fmt_ms(v):
    return "%.3f ms" % v if v < 1 else ("%.2f ms" % v if v < 10 else "%.1f ms" % v)


def fmt_range(values):
    return "%s (%s–%s)" % (fmt_ms(statistics.median(values)), fmt_ms(min(values)),
                           fmt_ms(max(values)))


def fmt_mb_range(kilobytes):
    mb = [v / 1024 for v in kilobytes]
    return "%.1f MB (%.1f–%.1f)" % (statistics.median(mb), min(mb), max(mb))


def fmt_ratio(values):
    return "%.2f× (%.2f–%.2f)" % (statistics.median(values), min(values), max(values))


def main():
    args = parse_args()
    build = args.build
    program = os.path.join(build, "src", "horodial")
    tool = lambda name: os.path.join(build, "bench", name)
    needed = [program] + [tool(n) for n in ("make_full_fixture", "floor_read_log", "floor_window",
                                             "floor_core_timer",
                                             "bench_store", "bench_history", "bench_form1")]
    if args.idle_seconds > 0:
        needed += [tool("make_small_fixture"), tool("bare_tray")]
    missing = [n for n in needed if not os.access(n, os.X_OK)]
    if missing:
        sys.exit("not built: " + ", ".join(missing))

    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    work = tempfile.mkdtemp(prefix="horodial-speed-")
    displays = []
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

        # Displays start only for the rows that run on them.
        def display(tray, needed_for):
            d = VirtualDisplay(env, tray, needed_for)
            displays.append(d)
            return d

        window_display = []

        def window(argv, marker):
            def run():
                if args.window_display == "offscreen":
                    window_env = dict(env, QT_QPA_PLATFORM="offscreen")
                else:
                    if not window_display:
                        window_display.append(display(False, "the first-window row"))
                    window_env = window_display[0].env
                return [run_until_line(argv, marker, window_env, drop_lock)
                        for _ in range(args.runs)]
            return run

        # The idle rows: a fresh small data folder in each round, the simulated
        # modem with the dial-up entries the folder associates.
        idle_modem = os.path.join(work, "idle-modem.txt")
        with open(idle_modem, "w") as f:
            f.write("entry Orange\nentry Free\n")
        idle_state = {"round": 0, "display": None}

        def idle_pair():
            if idle_state["display"] is None:
                idle_state["display"] = display(True, "the idle rows (or --idle-seconds 0)")
            idle_state["round"] += 1
            folder = os.path.join(work, "idle-%d" % idle_state["round"])
            subprocess.run([tool("make_small_fixture"), folder], check=True)
            return run_idle_pair([program, "--data-dir", folder, "--dialup", "sim:" + idle_modem],
                                 [tool("bare_tray")], idle_state["display"], args.idle_seconds)

        window_where = ("under Xvfb and openbox" if args.window_display == "xvfb"
                        else "offscreen")
        report = [program, "--report", "--data-dir", data, "--date", REPORT_DATE]
        read_floor = procs([tool("floor_read_log"), data])
        measures = [
            Measure("`horodial --report`, current period, whole process", procs(report),
                    read_floor, goal_ratio=1.5, floor_name="core application reading tarcom.don"),
            Measure("`horodial --report --all`, whole process", procs(report + ["--all"]),
                    read_floor, goal_ratio=3, floor_name="same floor"),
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
            Measure("Command to first window, full log, " + window_where, window(
                [program, "--data-dir", data, "--dialup", "sim:" + modem, "--verbose"],
                "première fenêtre".encode()),
                window([tool("floor_window")], b"first window painted"), goal_ratio=1.3,
                floor_name="bare window, full screen, one label"),
        ]
        status = [program, "--status", "--data-dir", data]
        measures += [
            Measure("`horodial --status`, full log, whole process", procs(status), read_floor,
                    goal_ratio=3, floor_name="same floor"),
            Measure("`horodial --chart` PNG 640x480, full log, whole process",
                    procs([program, "--chart", os.path.join(work, "chart.png"), "--data-dir", data,
                           "--date", REPORT_DATE]), None, goal_ms=300, goal_cpu=True),
        ]
        if args.idle_seconds > 0:
            measures.append(IdleMeasure(
                "`horodial --status --follow` left idle, full log",
                # It sleeps until something changes: it does not tick.
                lambda: run_quiet_pair(status + ["--follow"], [tool("floor_core_timer")], env,
                                       args.idle_seconds, ticking=False),
                args.idle_seconds, cpu_goal=1.2, rss_goal=None,
                floor_name="core application and a one-second timer"))
            measures.append(IdleMeasure(
                "Idle hidden in the tray, small data folder, simulated modem", idle_pair,
                args.idle_seconds, cpu_goal=1.15, rss_goal=1.5,
                floor_name="bare tray program (icon and one-second timer)"))
        measures = [m for m in measures if args.only in m.name]

        for r in range(args.rounds):
            for m in measures:
                m.run_round(r)
            print("round %d of %d done" % (r + 1, args.rounds), file=sys.stderr)

        if any(isinstance(m, Measure) for m in measures):
            print("Full log: 32767 records, 255 plans; %d rounds, %d launches of each process a "
                  "round; median (min–max)." % (args.rounds, args.runs))
        else:
            print("%d rounds; median (min–max)." % args.rounds)
        if any(isinstance(m, IdleMeasure) for m in measures):
            print("Idle: each program and its floor started together in each round; "
                  "CPU time over %g s after %d s of start-up, resident memory at the end."
                  % (args.idle_seconds, IDLE_SETTLE))
        print()
        print("| Measure | Now | Floor | Ratio (wall) | Ratio (CPU) | Ratio (memory) | Goal |")
        print("|---|---|---|---|---|---|---|")
        for m in measures:
            for row in m.rows():
                print(row)
    finally:
        for d in displays:
            d.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
