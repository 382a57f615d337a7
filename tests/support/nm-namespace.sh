#!/bin/bash
# A real NetworkManager for one test: in a network and mount namespace of its
# own, on a private system bus, managing only the end veth0 of a veth pair that
# this script makes (the other end, 10.99.0.2/24, lies in a second namespace,
# so that veth0 has a carrier). Its saved profiles are kept in a folder of the
# work folder; nothing of the machine's own configuration is read or changed.
#
# usage: nm-namespace.sh WORKDIR
# Prints "ready BUS_ADDRESS NAMESPACE PEER_NAMESPACE" once NetworkManager has
# started (the namespaces of veth0 and of its peer, for `ip netns exec`), then waits until
# its standard input closes (or it is sent SIGTERM) and tears everything down.
# Exits 77 with a message on the error output where the namespaces cannot be
# made (not root, no network namespaces): the test then skips, saying why.
#
# Inside the namespace /sys is remounted read-only: with a writable /sys,
# NetworkManager waits for udev, which does not run here. Private folders are
# bound over /etc/NetworkManager and /var/lib/NetworkManager and a tmpfs over
# /run, so that it reads and writes none of the machine's own.
set -u
T=${1:?usage: nm-namespace.sh WORKDIR}
NS=hznm$$
PEER=hznp$$
NM=org.freedesktop.NetworkManager
ADDRESS=unix:path=$T/bus.sock

skip() { echo "$*" >&2; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "a real NetworkManager needs root to make its namespaces (uid $(id -u))"
command -v ip >/dev/null || skip "no ip command to make the namespaces"
command -v NetworkManager >/dev/null || { echo "NetworkManager is not installed" >&2; exit 1; }

pids=()
cleanup() {
    trap - EXIT TERM INT
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    # Every daemon is a child of this script: wait for them, nobody else reaps them.
    wait 2>/dev/null
    ip netns del "$NS" 2>/dev/null
    ip netns del "$PEER" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 0' TERM INT

export DBUS_SYSTEM_BUS_ADDRESS=$ADDRESS
ip netns add "$NS" 2>"$T/netns.log" || skip "network namespaces cannot be made here: $(cat "$T/netns.log")"
ip netns add "$PEER" || skip "network namespaces cannot be made here"
ip -n "$NS" link set lo up
ip -n "$NS" link add veth0 type veth peer name veth1 netns "$PEER" || skip "no veth pair can be made here"
ip -n "$PEER" addr add 10.99.0.2/24 dev veth1
ip -n "$PEER" link set veth1 up

mkdir -p "$T/etc/conf.d" "$T/etc/sys.d" "$T/lib" "$T/conns"
cat >"$T/bus.conf" <<CONF
<busconfig><type>system</type><listen>unix:path=$T/bus.sock</listen><auth>EXTERNAL</auth>
<policy context="default"><allow user="*"/><allow own="*"/><allow send_destination="*"/>
<allow receive_sender="*"/></policy></busconfig>
CONF
cat >"$T/etc/nm.conf" <<CONF
[main]
plugins=keyfile
no-auto-default=*
dns=none
rc-manager=unmanaged
hostname-mode=none
auth-polkit=false
[keyfile]
path=$T/conns
unmanaged-devices=except:interface-name:veth0
CONF

dbus-daemon --config-file="$T/bus.conf" --nofork 2>"$T/bus.log" &
pids+=($!)
for _ in $(seq 200); do [ -S "$T/bus.sock" ] && break; sleep 0.05; done
[ -S "$T/bus.sock" ] || { echo "the private bus did not start: $(cat "$T/bus.log")" >&2; exit 1; }

ip netns exec "$NS" unshare -m --propagation private sh -ec "
    mount -t tmpfs tmpfs /run; mkdir /run/NetworkManager
    mount --bind '$T/etc' /etc/NetworkManager; mount --bind '$T/lib' /var/lib/NetworkManager
    mount -o remount,bind,ro /sys
    export DBUS_SYSTEM_BUS_ADDRESS='$ADDRESS'
    exec NetworkManager --no-daemon --config='$T/etc/nm.conf' --config-dir='$T/etc/conf.d' \
        --system-config-dir='$T/etc/sys.d' --intern-config='$T/lib/intern.conf' \
        --state-file='$T/lib/nm.state'" >"$T/nm.log" 2>&1 &
pids+=($!)
started=
for _ in $(seq 400); do
    if dbus-send --system --print-reply --dest=$NM /org/freedesktop/NetworkManager \
        org.freedesktop.DBus.Properties.Get string:$NM string:Startup 2>/dev/null |
        grep -q 'boolean false'; then
        started=yes
        break
    fi
    sleep 0.05
done
[ -n "$started" ] || { echo "NetworkManager did not start:" >&2; tail -20 "$T/nm.log" >&2; exit 1; }
echo "ready $ADDRESS $NS $PEER"
# Until the test closes our standard input. The read runs apart and is waited
# for, so that SIGTERM is handled at once rather than after the read ends.
cat <&0 >/dev/null &
pids+=($!)
wait $!
