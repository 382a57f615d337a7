#!/bin/bash
# test_wayland.sh PROGRAM FIXTURE POINTER SESSION
# The real program on a headless Wayland session (sway, with swaybar at the top
# as the notification area), as a person meets it: its icon registered, the
# window shown from the icon, the icon's menu, a small screen, and a bar that
# starts after the program. PROGRAM is the program, FIXTURE writes a data
# folder of a few months, POINTER gives the session's seat a pointer, SESSION
# is tests/support/wayland/session.sh. Exit 77 (skipped) only when this
# machine cannot make the session, with the reason.
set -u

if [ "${1:-}" = --case ]; then
    # ---- inside a session (sourced by session.sh), one case ----
    CASE=$2 PROGRAM=$3 DATA=$4 MODEM=$5
    MAIN="Horodial - www.horodial.example -"
    PLANS="Horodial - www.horodial.example"
    failures=0
    check() { # DESCRIPTION COMMAND...: the command must succeed
        local what=$1
        shift
        if "$@"; then
            echo "ok: $what"
        else
            echo "FAIL: $what"
            failures=$((failures + 1))
        fi
    }
    registered() { items | grep -q '/StatusNotifierItem'; }
    shown() { windows | grep -qF "\"$1\""; }
    hidden() { ! windows | grep -q .; }
    gone() { ! windows | grep -qF "\"$1\""; }
    # The window titled $1 lies wholly in the work area.
    inside() {
        local ax ay aw ah x y w h
        read -r ax ay aw ah < <(workarea)
        while read -r x y w h; do
            [ "$x" -ge "$ax" ] && [ "$y" -ge "$ay" ] && [ $((x + w)) -le $((ax + aw)) ] &&
                [ $((y + h)) -le $((ay + ah)) ] && return 0
            echo "  $1 at $x,$y ${w}x$h, the work area $ax,$ay ${aw}x$ah"
        done < <(windows | grep -F "\"$1\"" | awk '{print $(NF-3), $(NF-2), $(NF-1), $NF}')
        return 1
    }
    activate() { item_call Activate 0 0; } # the host's left click
    # The icon: the last thing at the right end of the bar.
    icon_click() {
        local ax ay aw ah
        read -r ax ay aw ah < <(workarea)
        click $((aw - 12)) $((ay / 2)) "$@"
    }
    export ASAN_OPTIONS=detect_leaks=0 QT_ACCESSIBILITY=0
    run_program "$PROGRAM" --data-dir "$DATA" --dialup "sim:$MODEM"
    case $CASE in
    tray)
        check "the icon is registered with the notification area" within 30 registered
        sleep 1
        check "a fresh start shows no window" hidden
        activate
        check "Activate shows the main window" within 15 shown "$MAIN"
        check "the main window lies in the work area" inside "$MAIN"
        # A click in the window, then the right button on the icon: the host
        # asks the program for its menu, a pop-up of the window (no window of
        # its own); its first entry, "Réduire", hides the window.
        click 700 250
        sleep 0.5
        icon_click button3
        sleep 1.5
        shot menu
        check "the menu is no window of its own" test "$(windows | wc -l)" = 1
        keys -k Down -k Return
        check "\"Réduire\" from the menu hides the window" within 10 hidden
        check "the program still runs" program_running
        ;;
    small)
        # 640 x 480: the window closed from the desktop asks for confirmation
        # in a box that lies on the screen; "Non" (its Escape button) puts the
        # window back in the notification area.
        check "the icon is registered with the notification area" within 30 registered
        activate
        check "Activate shows the main window" within 15 shown "$MAIN"
        swaymsg -q "[app_id=horodial] kill"
        check "closing asks for confirmation" within 10 shown "Confirmation fermeture"
        shot question
        check "the question lies in the work area" inside "Confirmation fermeture"
        keys -k Escape
        check "declining it puts the window in the notification area" within 10 hidden
        check "the program still runs, its icon in place" registered
        ;;
    keys)
        # The menus open with Alt and their letter, and a letter chooses an
        # item. The seat has no keyboard of its own: one is kept on it, or each
        # wtype's keyboard would come and go with its keys and the program
        # would bind it too late for the presses.
        wtype -s 600000 &
        PIDS+=($!)
        check "the icon is registered with the notification area" within 30 registered
        activate
        check "Activate shows the main window" within 15 shown "$MAIN"
        click 600 400
        sleep 0.5
        keys -M alt -k o -m alt
        sleep 0.5
        shot options
        keys -k g
        check "Alt+O, G opens \"Graphique\"" within 10 shown "Graphique - Horodial"
        swaymsg -q '[title="^Graphique - Horodial$"] kill'
        check "the chart window closes" within 10 gone "Graphique - Horodial"
        click 600 400
        sleep 0.5
        keys -M alt -k f -m alt
        sleep 0.5
        shot fichier
        keys -k l
        check "Alt+F, L opens \"Lancement Auto\"" within 10 shown "Lancement Automatique"
        swaymsg -q '[title="^Lancement Automatique$"] kill'
        check "the automatic launch window closes" within 10 gone "Lancement Automatique"
        click 600 400
        sleep 0.5
        keys -k F3
        sleep 1
        shot entry
        ;;
    plans)
        # A first start at 640 x 480 opens the plan window, wholly in the work area.
        check "the first start opens the plan window" within 30 shown "$PLANS"
        sleep 1
        shot plans
        check "the plan window lies in the work area" inside "$PLANS"
        ;;
    latebar)
        # No notification area at the start: the window is shown at once; the
        # bar comes six seconds later, gets the icon and the untouched window.
        check "the main window is shown without a notification area" within 15 shown "$MAIN"
        check "no icon yet" test -z "$(items)"
        check "the icon is registered with the late bar" within 20 registered
        check "the untouched window goes into the notification area" within 10 hidden
        activate
        check "Activate shows the main window" within 15 shown "$MAIN"
        shot back
        ;;
    esac
    echo "$CASE: $failures failed"
    exit $((failures > 0))
fi

# ---- the cases, each in a session of its own ----
PROGRAM=$1 FIXTURE=$2 POINTER=$3 SESSION=$4
# What the session runs is copied where its user can read it.
WORK=$(mktemp -d /tmp/horodial-wayland.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
chmod 755 "$WORK"
cp "$PROGRAM" "$WORK/horodial"
cp "$POINTER" "$WORK/virtual_pointer"
cp "$SESSION" "$WORK/session.sh"
cp "$0" "$WORK/test_wayland.sh"
chmod 755 "$WORK"/*

status=0
run_case() { # NAME SIZE BAR DATA(fixture|empty)
    local out="$WORK/$1"
    mkdir -p "$out/data"
    [ "$4" = fixture ] && "$FIXTURE" "$out/data" >/dev/null
    printf 'entry Orange\nentry Free\n' >"$out/modem.txt"
    echo "=== $1 ($2, $3)"
    "$WORK/session.sh" "$out" "$2" "$3" "$WORK/virtual_pointer" "$WORK/test_wayland.sh" \
        --case "$1" "$WORK/horodial" "$out/data/" "$out/modem.txt"
    local rc=$?
    if [ $rc = 77 ]; then
        exit 77
    elif [ $rc != 0 ]; then
        status=1
        echo "--- program output:"
        cat "$out/program.log" 2>/dev/null
        echo "--- sway:"
        tail -20 "$out/sway.log" 2>/dev/null
        # Screenshots and sway's trees stay for a look.
        mkdir -p wayland-failures && cp -r "$out" "wayland-failures/$1"
    fi
}
run_case tray 1024x768 bar fixture
run_case small 640x480 bar fixture
run_case keys 640x480 bar fixture
run_case plans 640x480 bar empty
run_case latebar 1024x768 latebar fixture
exit $status
