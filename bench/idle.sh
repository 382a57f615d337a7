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
# Debian's python, where python3-dbusmock is installed, whatever python3 is first on PATH.
dbus-daemon --session --nofork --print-address=1 >"$work/bus-address" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/bus-address" ] && break
    sleep 0.05
done
address=$(head -n 1 "$work/bus-address")
DBUS_SYSTEM_BUS_ADDRESS=$address DBUS_SESSION_BUS_ADDRESS=$address \
    /usr/bin/python3 -m dbusmock --template networkmanager >/dev/null 2>&1 &
pids+=($!)
nm_up=no
for _ in $(seq 600); do
    if DBUS_SESSION_BUS_ADDRESS=$address dbus-send --session --print-reply \
        --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.NetworkManager 2>/dev/null | grep -q 'boolean true'; then
        nm_up=yes
        break
    fi
    sleep 0.05
done
[ "$nm_up" = yes ] || { echo "the mock NetworkManager did not start" >&2; exit 1; }

# Two dial-up entries in each back end's phonebook: without any, the start-up stops
# at the box that says there is none, and the timer never starts.
for id in Orange Free; do
    gdbus call --address "$address" --dest org.freedesktop.NetworkManager \
        --object-path /org/freedesktop/NetworkManager/Settings \
        --method org.freedesktop.NetworkManager.Settings.AddConnection \
        "{'connection': {'type': <'gsm'>, 'id': <'$id'>}}" >/dev/null
done
printf 'entry Orange\nentry Free\n' >"$work/modem"
# pppd's peers are read from /etc/ppp/peers: the program runs in its own mount
# namespace where /etc is an overlay that holds them, the machine's /etc untouched.
mkdir -p "$work/etc-upper/ppp/peers" "$work/etc-work"
touch "$work/etc-upper/ppp/peers/Orange" "$work/etc-upper/ppp/peers/Free"
# Replaces the calling shell, so that $! is the program's own process id.
in_ppp_namespace() {
    exec unshare --mount sh -c 'mount -t overlay overlay -o "lowerdir=/etc,upperdir=$1,workdir=$2" /etc &&
        shift 2 && exec "$@"' sh "$work/etc-upper" "$work/etc-work" "$@"
}
if ! (in_ppp_namespace test -d /etc/ppp/peers) 2>/dev/null; then
    echo "no mount namespace with an overlay (root needed): ppp is left out" >&2
    modes=(nm "sim:$work/modem")
else
    modes=(nm "sim:$work/modem" ppp)
fi

# Wake-ups (context switches) of all the process's threads: a program that does
# not tick about once a second sits in a question, and its figure means nothing.
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { printf "%d\n", s }'
}

printf '%-5s %12s %12s %7s %10s %10s %7s\n' back-end "cpu ms" "bare cpu ms" ratio "rss kB" \
    "bare kB" ratio
for mode in "${modes[@]}"; do
    data="$work/data-${mode%%:*}"
    "$maker" "$data"
    launch=(exec)
    [ "$mode" = ppp ] && launch=(in_ppp_namespace)
    (DBUS_SYSTEM_BUS_ADDRESS=$address QT_QPA_PLATFORM=offscreen \
        "${launch[@]}" "$program" --data-dir "$data" --dialup "$mode" >/dev/null 2>&1) &
    pid=$!
    pids+=($pid)
    QT_QPA_PLATFORM=offscreen "$bare" >/dev/null 2>&1 &
    bpid=$!
    pids+=($bpid)
    sleep "$settle"
    kill -0 "$pid" 2>/dev/null || { echo "horodial --dialup $mode stopped" >&2; exit 1; }
    c0=$(cpu_ns "$pid")
    b0=$(cpu_ns "$bpid")
    w0=$(switches "$pid")
    sleep "$span"
    c1=$(cpu_ns "$pid")
    b1=$(cpu_ns "$bpid")
    w1=$(switches "$pid")
    if [ $((w1 - w0)) -lt $((span / 2)) ]; then
        echo "horodial --dialup $mode woke $((w1 - w0)) times in ${span} s: not ticking" >&2
        exit 1
    fi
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
