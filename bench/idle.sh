#!/usr/bin/env bash
# What the program costs while it waits for a connection: the program idle over a
# small data folder, beside a bare Qt Widgets program with a one-second timer
# started at the same moment; CPU time of all their threads (from
# /proc/PID/task/*/schedstat) over the measured span and resident memory at its
# end, then the ratios. Once for each dial-up back end: NetworkManager (a mock on a
# private bus), the simulated modem file and pppd.
#
# usage: bench/idle.sh [BUILD_DIR] [SECONDS]
#   BUILD_DIR: a Release build with -DHORODIAL_BENCH=ON (default build/bench)
#   SECONDS:   length of the measured span (default 60), after 5 seconds of start-up
set -euo pipefail
build=${1:-build/bench}
span=${2:-60}
settle=5
program="$build/src/horodial"
bare="$build/bench/bare_timer"
maker="$build/bench/make_small_fixture"
for f in "$program" "$bare" "$maker"; do
    [ -x "$f" ] || { echo "$f is not built (configure $build with -DHORODIAL_BENCH=ON)" >&2; exit 2; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Nanoseconds on a CPU, summed over the process's threads.
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'
}
rss_kb() {
    awk '/^VmRSS/ { print $2 }' /proc/"$1"/status
}
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'
}

# A private bus with python-dbusmock's NetworkManager on it, no connection active.
dbus-daemon --session --nofork --print-address=1 >"$work/bus-address" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/bus-address" ] && break
    sleep 0.05
done
address=$(head -n 1 "$work/bus-address")
DBUS_SYSTEM_BUS_ADDRESS=$address DBUS_SESSION_BUS_ADDRESS=$address \
    python3 -m dbusmock --template networkmanager >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do
    if DBUS_SESSION_BUS_ADDRESS=$address dbus-send --session --print-reply \
        --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.NetworkManager 2>/dev/null | grep -q 'boolean true'; then
        break
    fi
    sleep 0.05
done

printf 'entry Orange\nentry Free\n' >"$work/modem"

printf '%-5s %12s %12s %7s %10s %10s %7s\n' back-end "cpu ms" "bare cpu ms" ratio "rss kB" \
    "bare kB" ratio
for mode in nm "sim:$work/modem" ppp; do
    data="$work/data-${mode%%:*}"
    "$maker" "$data"
    DBUS_SYSTEM_BUS_ADDRESS=$address QT_QPA_PLATFORM=offscreen \
        "$program" --data-dir "$data" --dialup "$mode" >/dev/null 2>&1 &
    pid=$!
    pids+=($pid)
    QT_QPA_PLATFORM=offscreen "$bare" >/dev/null 2>&1 &
    bpid=$!
    pids+=($bpid)
    sleep "$settle"
    kill -0 "$pid" 2>/dev/null || { echo "horodial --dialup $mode stopped" >&2; exit 1; }
    c0=$(cpu_ns "$pid")
    b0=$(cpu_ns "$bpid")
    sleep "$span"
    c1=$(cpu_ns "$pid")
    b1=$(cpu_ns "$bpid")
    r=$(rss_kb "$pid")
    br=$(rss_kb "$bpid")
    kill "$pid" "$bpid"
    wait "$pid" "$bpid" 2>/dev/null || true
    cms=$(awk -v a="$c0" -v b="$c1" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')
    bms=$(awk -v a="$b0" -v b="$b1" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')
    printf '%-5s %12s %12s %7s %10s %10s %7s\n' "${mode%%:*}" "$cms" "$bms" \
        "$(ratio "$((c1 - c0))" "$((b1 - b0))")" "$r" "$br" "$(ratio "$r" "$br")"
done
echo "(CPU over ${span} s of idle after ${settle} s of start-up; memory at the end)"
