#!/usr/bin/env python3
"""Whole-process start-up time: from the command to the first window drawn.

Starts the program RUNS times over a fresh data folder (a first run: the plan
window comes up), with --verbose so that it prints a line when its first window
is drawn, and reports the median. Usage:
    bench/startup_time.py [BINARY] [RUNS] [-- extra program options]
Default binary build/release/src/horodial; the Qt platform is offscreen unless
QT_QPA_PLATFORM is set.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

args = sys.argv[1:]
extra = []
if "--" in args:
    extra = args[args.index("--") + 1:]
    args = args[:args.index("--")]
binary = args[0] if args else "build/release/src/horodial"
runs = int(args[1]) if len(args) > 1 else 9
env = dict(os.environ)
env.setdefault("QT_QPA_PLATFORM", "offscreen")

times = []
with tempfile.TemporaryDirectory() as tmp:
    modem = os.path.join(tmp, "modem.txt")
    with open(modem, "w") as f:
        f.write("entry Club\n")
    for i in range(runs):
        folder = os.path.join(tmp, "data%d" % i)
        start = time.monotonic()
        p = subprocess.Popen([binary, "--data-dir", folder, "--dialup", "sim:" + modem, "--verbose"] + extra,
                             stderr=subprocess.PIPE, env=env)
        shown = False
        for line in p.stderr:
            if b"premi" in line and b"fen" in line:
                times.append(time.monotonic() - start)
                shown = True
                break
        p.kill()
        p.wait()
        if not shown:
            sys.exit("the program ended before showing a window")

print("first window: median %.0f ms, min %.0f ms, max %.0f ms over %d runs" % (
    statistics.median(times) * 1000, min(times) * 1000, max(times) * 1000, runs))
