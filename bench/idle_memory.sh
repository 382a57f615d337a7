#!/usr/bin/env bash
# Resident memory of the program idle over the largest data folder, 5 seconds
# after its start, without a display (offscreen): with no notification area the
# program keeps its window shown. bench/idle.sh measures it hidden in the tray.
# Usage: bench/idle_memory.sh [BUILD_DIR]   (a Release build with -DHORODIAL_BENCH=ON)
set -euo pipefail
build=${1:-build/bench}
work=$(mktemp -d)
trap 'kill "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
"$build/bench/make_full_fixture" "$work/data"
printf 'entry Modem\n' > "$work/sim"
QT_QPA_PLATFORM=offscreen "$build/src/horodial" --data-dir "$work/data" --dialup "sim:$work/sim" &
pid=$!
sleep 5
rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
echo "idle resident memory: $((rss / 1024)) MB ($rss kB)"
