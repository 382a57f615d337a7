#!/bin/sh
# Whole-process wall time of "horodial --report" over the largest data folder
# (32767 connections, 255 plans): prints the median of N runs in milliseconds.
# usage: bench/report_timing.sh BUILD_DIR [RUNS]   (a Release build with HORODIAL_BENCH=ON)
set -eu
build=${1:?usage: report_timing.sh BUILD_DIR [RUNS]}
runs=${2:-21}
program="$build/src/horodial"
[ -x "$program" ] || program=$(find "$build" -type f -name horodial -perm -u+x | head -n 1)
maker=$(find "$build" -type f -name make_full_fixture -perm -u+x | head -n 1)
[ -x "$program" ] && [ -n "$maker" ] || { echo "horodial or make_full_fixture not built in $build" >&2; exit 2; }

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$maker" "$data"

for mode in "" "--all"; do
    times=""
    i=0
    while [ "$i" -lt "$runs" ]; do
        start=$(date +%s%N)
        "$program" --report --data-dir "$data" --date 2026-03-10 $mode >/dev/null
        end=$(date +%s%N)
        times="$times $(( (end - start) / 1000 ))"
        i=$((i + 1))
    done
    median=$(printf '%s\n' $times | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
    printf 'horodial --report %-6s median of %d runs: %d.%03d ms\n' "${mode:-}" "$runs" \
        $((median / 1000)) $((median % 1000))
done
