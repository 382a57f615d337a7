#!/usr/bin/env bash
# What the program costs while it waits for a connection: the program idle over a
# small data folder, beside a bare Qt Widgets program that does the least the
# program does there; CPU time of all their threads (from
# /proc/PID/task/*/schedstat) over the measured span and resident memory at its
# end, then the ratios. For each dial-up back end: NetworkManager (a mock on a
# private bus), the simulated modem file and pppd.
#
# In each round the three back ends run at the same time, each beside a bare
# program of its own, all started together, so that whatever else the machine
# does weighs on all of them alike; a back end's ratio is its figure over the
# median of the round's bare programs (one bare program disturbed by something
# else does not move it). On a shared or virtual machine two identical idle
# processes can differ by a quarter from one minute to the next: the medians over
# the rounds are the figures to quote.
#
# Two ways to run: "tray" (a virtual X display with a window manager and a
# notification area, where the program waits hidden in the tray as it does on a
# desktop, beside the bare tray program, bench/bare_tray: an icon in the
# notification area and a one-second timer) and "offscreen" (no display at all;
# with no notification area the program keeps its window shown, maximised, which
# the tray mode never does, beside bench/bare_timer: a small window and a
# one-second timer). In the tray mode the script checks, after the start-up,
# that each program has its icon in the notification area and no window shown.
#
# usage: bench/idle.sh [BUILD_DIR] [SECONDS] [ROUNDS] [offscreen|tray]
#   BUILD_DIR: a Release build with -DHORODIAL_BENCH=ON (default build/bench)
#   SECONDS:   length of the measured span (default 60), after 5 seconds of start-up
#   ROUNDS:    how many rounds (default 3)
#   the last:  how the programs are shown: tray (default) or offscreen
set -euo pipefail
build=${1:-build/bench}
span=${2:-60}
rounds=${3:-3}
display_mode=${4:-tray}
case "$display_mode" in
offscreen | tray) ;;
*) echo "unknown display mode $display_mode (offscreen or tray)" >&2; exit 2 ;;
esac
settle=5
program="$build/src/horodial"
# The floor: what the program does while it waits, and nothing else.
if [ "$display_mode" = tray ]; then
    bare="$build/bench/bare_tray"
else
    bare="$build/bench/bare_timer"
fi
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

# The display both programs use.
if [ "$display_mode" = tray ]; then
    for tool in Xvfb openbox trayer xdotool xwininfo; do
        command -v "$tool" >/dev/null || { echo "$tool is needed for the tray mode" >&2; exit 2; }
    done
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    [ -s "$work/display" ] || { echo "the virtual display did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$work/display")"
    openbox >/dev/null 2>&1 &
    pids+=($!)
    trayer --edge top --align right --widthtype pixel --width 160 --heighttype pixel \
        --height 24 >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
    export QT_QPA_PLATFORM=xcb
else
    export QT_QPA_PLATFORM=offscreen
fi

# Nanoseconds on a CPU, summed over the process's threads. Printed with "%.0f":
# mawk's "%d" stops at 2^31, which is 2.1 s.
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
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
        awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { printf "%.0f\n", s }'
}
# In the tray mode, a program in the state measured: its icon in the notification
# area (a window shown inside trayer's windows) and no other window shown. Prints
# the count of each.
tray_windows() {
    local w icons=0 others=0 embedded=" "
    for w in $(xdotool search --class trayer 2>/dev/null || true); do
        embedded+="$(xwininfo -tree -id "$w" 2>/dev/null | awk '$1 ~ /^0x/ { printf "%s ", $1 }')"
    done
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null || true); do
        if [[ $embedded == *" $(printf '0x%x' "$w") "* ]]; then
            icons=$((icons + 1))
        else
            others=$((others + 1))
        fi
    done
    echo "$icons $others"
}
# in_tray PID NAME: says what is wrong, and fails, unless there is one icon and no window.
in_tray() {
    local icons others
    read -r icons others < <(tray_windows "$1")
    if [ "$icons" != 1 ] || [ "$others" != 0 ]; then
        echo "$2: $icons icon(s) in the notification area and $others window(s) shown," \
            "not one and none" >&2
        return 1
    fi
}
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2];
        else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

declare -A cpu_ratios rss_ratios
for round in $(seq "$rounds"); do
    declare -A pid bpid c0 b0 w0
    for mode in "${modes[@]}"; do
        m=${mode%%:*}
        data="$work/data-$m-$round"
        "$maker" "$data"
        launch=(exec)
        [ "$m" = ppp ] && launch=(in_ppp_namespace)
        (DBUS_SYSTEM_BUS_ADDRESS=$address \
            "${launch[@]}" "$program" --data-dir "$data" --dialup "$mode" >/dev/null 2>&1) &
        pid[$m]=$!
        pids+=("${pid[$m]}")
        "$bare" >/dev/null 2>&1 &
        bpid[$m]=$!
        pids+=("${bpid[$m]}")
    done
    sleep "$settle"
    for mode in "${modes[@]}"; do
        m=${mode%%:*}
        kill -0 "${pid[$m]}" 2>/dev/null || { echo "horodial --dialup $mode stopped" >&2; exit 1; }
        kill -0 "${bpid[$m]}" 2>/dev/null || { echo "$bare stopped" >&2; exit 1; }
        if [ "$display_mode" = tray ]; then
            in_tray "${pid[$m]}" "horodial --dialup $mode" || exit 1
            in_tray "${bpid[$m]}" "$bare" || exit 1
        fi
        c0[$m]=$(cpu_ns "${pid[$m]}")
        b0[$m]=$(cpu_ns "${bpid[$m]}")
        w0[$m]=$(switches "${pid[$m]}")
    done
    sleep "$span"
    declare -A cms bms rss brss
    bare_cpus=""
    bare_rsss=""
    for mode in "${modes[@]}"; do
        m=${mode%%:*}
        c1=$(cpu_ns "${pid[$m]}")
        b1=$(cpu_ns "${bpid[$m]}")
        w1=$(switches "${pid[$m]}")
        if [ $((w1 - w0[$m])) -lt $((span / 2)) ]; then
            echo "horodial --dialup $mode woke $((w1 - w0[$m])) times in ${span} s: not ticking" >&2
            exit 1
        fi
        cms[$m]=$((c1 - c0[$m]))
        bms[$m]=$((b1 - b0[$m]))
        rss[$m]=$(rss_kb "${pid[$m]}")
        brss[$m]=$(rss_kb "${bpid[$m]}")
        bare_cpus+="${bms[$m]} "
        bare_rsss+="${brss[$m]} "
        kill "${pid[$m]}" "${bpid[$m]}"
        wait "${pid[$m]}" "${bpid[$m]}" 2>/dev/null || true
    done
    bare_cpu=$(tr ' ' '\n' <<<"$bare_cpus" | grep . | median)
    bare_rss=$(tr ' ' '\n' <<<"$bare_rsss" | grep . | median)
    echo "round $round of $rounds"
    printf '%-5s %12s %12s %7s %10s %10s %7s\n' back-end "cpu ms" "bare cpu ms" ratio "rss kB" \
        "bare kB" ratio
    for mode in "${modes[@]}"; do
        m=${mode%%:*}
        cr=$(ratio "${cms[$m]}" "$bare_cpu")
        rr=$(ratio "${rss[$m]}" "$bare_rss")
        cpu_ratios[$m]+="$cr "
        rss_ratios[$m]+="$rr "
        printf '%-5s %12s %12s %7s %10s %10s %7s\n' "$m" \
            "$(awk -v a="${cms[$m]}" 'BEGIN { printf "%.1f", a / 1e6 }')" \
            "$(awk -v a="${bms[$m]}" 'BEGIN { printf "%.1f", a / 1e6 }')" "$cr" \
            "${rss[$m]}" "${brss[$m]}" "$rr"
    done
    unset pid bpid c0 b0 w0 cms bms rss brss
done
echo "(display: $display_mode; CPU over ${span} s of idle after ${settle} s of start-up; memory at the end;"
echo " ratios against the median of the round's bare programs, $(basename "$bare"))"
echo "medians over $rounds rounds [each round's ratio]:"
for mode in "${modes[@]}"; do
    m=${mode%%:*}
    printf '%-5s cpu %s [%s]  memory %s [%s]\n' "$m" \
        "$(tr ' ' '\n' <<<"${cpu_ratios[$m]}" | grep . | median)" "${cpu_ratios[$m]% }" \
        "$(tr ' ' '\n' <<<"${rss_ratios[$m]}" | grep . | median)" "${rss_ratios[$m]% }"
done
