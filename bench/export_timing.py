#!/usr/bin/env python3
"""Whole-process time of "horodial --export json --all" beside "horodial
--report --all" over the largest data folder (32767 connections, 255 plans),
measured in the same run.

The two commands run interleaved: in every round each is launched K times, the
order of the two alternating from one round to the next, so that the load of a
shared machine weighs on both alike. The output goes to /dev/null. Prints, in
wall and CPU time (user + system), the median of each command over the rounds
and the ratio export / report taken round by round, then whether the export
stays under twice the report.

Usage:
    bench/export_timing.py [BUILD_DIR] [--rounds N] [--runs K] [--format json|csv]
BUILD_DIR is a Release build with -DHORODIAL_BENCH=ON (default build/bench).
"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

REPORT_DATE = "2026-03-10"


def find(build, name):
    for path in [os.path.join(build, "src", name)] + sorted(
            glob.glob(os.path.join(build, "**", name), recursive=True)):
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
    sys.exit("%s is not built in %s" % (name, build))


def run(argv):
    """Wall and CPU time of one whole process, in milliseconds."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        p = subprocess.Popen(argv, stdout=null, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.perf_counter() - start
        err = p.stderr.read().decode(errors="replace")
        p.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit("%s ended with %d: %s" % (" ".join(argv), code, err.strip()))
    return wall * 1000, (usage.ru_utime + usage.ru_stime) * 1000


def median_of_runs(argv, runs):
    samples = [run(argv) for _ in range(runs)]
    return (statistics.median(s[0] for s in samples),
            statistics.median(s[1] for s in samples))


def spread(values):
    return "%8.1f  [%7.1f .. %7.1f]" % (statistics.median(values), min(values), max(values))


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("build", nargs="?", default="build/bench")
    p.add_argument("--rounds", type=int, default=7)
    p.add_argument("--runs", type=int, default=5, help="launches of each command in a round")
    p.add_argument("--format", default="json", choices=["json", "csv"])
    args = p.parse_args()

    program = find(args.build, "horodial")
    maker = find(args.build, "make_full_fixture")
    data = tempfile.mkdtemp(prefix="horodial-export-")
    try:
        subprocess.run([maker, data], check=True, stdout=subprocess.DEVNULL)
        common = ["--data-dir", data, "--date", REPORT_DATE, "--all"]
        report = [program, "--report"] + common
        export = [program, "--export", args.format] + common
        measures = {"report": [], "export": []}
        for r in range(args.rounds):
            order = ["report", "export"] if r % 2 == 0 else ["export", "report"]
            for name in order:
                measures[name].append(
                    median_of_runs(report if name == "report" else export, args.runs))
    finally:
        shutil.rmtree(data, ignore_errors=True)

    print("%d rounds of %d launches each, full log (32767 connections, 255 plans)"
          % (args.rounds, args.runs))
    print("%-34s %-28s %-28s" % ("", "wall ms  median [min .. max]", "cpu ms  median [min .. max]"))
    for name, argv in (("report", report), ("export", export)):
        label = " ".join(a for a in argv[1:] if a not in common or a == "--all")
        walls = [m[0] for m in measures[name]]
        cpus = [m[1] for m in measures[name]]
        print("%-34s %-28s %-28s" % (label, spread(walls), spread(cpus)))
    wall_ratio = [e[0] / r[0] for e, r in zip(measures["export"], measures["report"])]
    cpu_ratio = [e[1] / r[1] for e, r in zip(measures["export"], measures["report"])]
    print("%-34s %8.2f  [%7.2f .. %7.2f] %8.2f  [%7.2f .. %7.2f]" % (
        "ratio export / report", statistics.median(wall_ratio), min(wall_ratio),
        max(wall_ratio), statistics.median(cpu_ratio), min(cpu_ratio), max(cpu_ratio)))
    verdict = "under" if statistics.median(wall_ratio) < 2 else "NOT under"
    print("export is %s twice the report (median wall ratio)" % verdict)


if __name__ == "__main__":
    main()
