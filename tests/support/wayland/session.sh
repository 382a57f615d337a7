#!/bin/bash
# session.sh OUTDIR WIDTHxHEIGHT bar|nobar|latebar POINTER SCENARIO [ARGS...]
# A headless sway session on a private session bus and runtime folder, with
# swaybar at the top as the notification area (StatusNotifierItem watcher and
# host): `bar` from the start, `latebar` six seconds after it, `nobar` none.
# POINTER is the virtual_pointer program (the seat has no pointer otherwise).
# SCENARIO is then sourced, with the helpers below, and its status is the
# session's. Exit status 77: the session cannot be made on this machine.
#
# sway refuses to run as root: as root, the script runs itself again as user
# nobody in a PID namespace of its own, whose end kills and reaps whatever was
# left (PID 1 of some machines reaps no orphans). OUTDIR and everything the
# program reads or writes must then be open to that user.
set -u
OUT=$1 RES=$2 BAR=$3 POINTER=$4 SCENARIO=$5
missing=()
for tool in sway swaybar swaymsg grim wtype jq gdbus dbus-run-session unshare setpriv; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIP: no Wayland session here: not installed: ${missing[*]} (scripts/test installs them)"
    exit 77
fi
if [ "$(id -u)" = 0 ]; then
    if ! unshare --pid --fork --kill-child true 2>/dev/null; then
        echo "SKIP: no Wayland session here: sway does not run as root, and this machine" \
            "gives no PID namespace to run it as another user (unshare --pid failed)"
        exit 77
    fi
    mkdir -p "$OUT/home" && chown -R 65534:65534 "$OUT"
    exec unshare --pid --fork --kill-child setpriv --reuid=65534 --regid=65534 --clear-groups \
        env HOME="$OUT/home" "$0" "$@"
fi
if [ -z "${WAYLAND_SESSION_BUS:-}" ]; then
    exec env WAYLAND_SESSION_BUS=1 dbus-run-session -- "$0" "$@"
fi

mkdir -p "$OUT/home"
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
unset DISPLAY WAYLAND_DISPLAY
printf '#!/bin/sh\nsleep 6\nexec swaybar "$@"\n' >"$OUT/latebar"
chmod +x "$OUT/latebar"
{
    echo "output HEADLESS-1 resolution $RES position 0 0"
    echo "xwayland disable"
    echo "default_border normal"
    echo "focus_follows_mouse no"
    if [ "$BAR" != nobar ]; then
        echo "bar {"
        echo "  position top"
        echo "  status_command while date +%T; do sleep 1; done"
        echo "  tray_output *"
        [ "$BAR" = latebar ] && echo "  swaybar_command $OUT/latebar"
        echo "}"
    fi
} >"$OUT/sway.conf"

watcher_up() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher 2>/dev/null |
        grep -q true
}
PIDS=()
sway -c "$OUT/sway.conf" >"$OUT/sway.log" 2>&1 &
SWAY=$!
cleanup() { # the program and helpers first, then sway (its bar goes with it)
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null; done
    kill "$SWAY" 2>/dev/null
    wait "$SWAY" 2>/dev/null
    rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT
for _ in $(seq 200); do # up: its IPC answers, and with `bar` the watcher is on the bus
    if SOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null) && export SWAYSOCK=$SOCK &&
        swaymsg -t get_version >/dev/null 2>&1 &&
        { [ "$BAR" != bar ] || watcher_up; }; then
        break
    fi
    sleep 0.05
done
if ! swaymsg -t get_version >/dev/null 2>&1; then
    echo "FAIL: sway did not come up:"
    cat "$OUT/sway.log"
    exit 1
fi
WAYLAND_DISPLAY=$(cd "$XDG_RUNTIME_DIR" && ls wayland-? | head -1)
export WAYLAND_DISPLAY
"$POINTER" 2>>"$OUT/sway.log" &
PIDS+=($!)

# ---- helpers for the scenario ----
# A screenshot OUT/NAME.png.
shot() { grim "$OUT/$1.png"; }
# The windows: one line each, "TYPE "TITLE" X Y WIDTH HEIGHT" (the frame, in
# output coordinates), from sway's tree; the whole tree is kept in OUT/NAME.json.
windows() {
    swaymsg -t get_tree | tee "$OUT/${1:-tree}.json" | jq -r '.. | objects |
      select((.type == "con" or .type == "floating_con") and .pid != null) |
      "\(.type) \"\(.name)\" \(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)"'
}
# The area windows get: the output less the bar.
workarea() {
    swaymsg -t get_workspaces | jq -r '.[] | select(.focused) | "\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)"'
}
# The items registered with the notification area's watcher, one a line
# ("BUSNAME/PATH"); nothing without a watcher.
items() {
    gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
        RegisteredStatusNotifierItems 2>/dev/null | grep -o "'[^']*'" | tr -d "'"
}
# Calls a method of the first item, as its host does: Activate X Y (the left
# button), ContextMenu X Y (the right one).
item_call() {
    local item
    item=$(items | head -1)
    gdbus call --session --dest "${item%%/*}" --object-path "/${item#*/}" \
        --method "org.kde.StatusNotifierItem.$1" "${@:2}" >/dev/null
}
click() { # X Y [button]
    swaymsg -q seat seat0 cursor set "$1" "$2"
    swaymsg -q seat seat0 cursor press "${3:-button1}"
    sleep 0.05
    swaymsg -q seat seat0 cursor release "${3:-button1}"
}
# Keys to the focused window; a pause between them, as the first may beat a new keyboard.
keys() { wtype -s 150 "$@"; }
# Runs the program on this session, its output in OUT/program.log.
run_program() {
    QT_QPA_PLATFORM=wayland "$@" >"$OUT/program.log" 2>&1 &
    PROGRAM=$!
    PIDS=("$PROGRAM" "${PIDS[@]}")
}
program_running() { kill -0 "$PROGRAM" 2>/dev/null; }
# Waits up to SECONDS for a command to succeed.
within() { # SECONDS COMMAND...
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -ge $end ] && return 1
        sleep 0.1
    done
}

. "$SCENARIO" "${@:6}"
