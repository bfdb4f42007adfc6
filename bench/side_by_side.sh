#!/usr/bin/env bash
# Side by side with tcpdump, as root: a veth pair whose two ends live in two namespaces of the
# script's own; the far end's namespace offers minimum-size frames from 5,000 source addresses at
# a chosen rate (sbs_frame_sender), or, with RATE "tcp", the capturing end sends 20 MB of its own
# TCP to the far end (offload on). The engine (sbs_engine_capture: grab2k, the capture and
# statistics threads, every monitor open) and tcpdump capture the near end with the same buffer,
# and both counts are printed.
#
#   bench/side_by_side.sh RATE [SECONDS] [RCVBUF_KB] [SENDER_THREADS]
#       e.g. bench/side_by_side.sh 600000 5 8192;  bench/side_by_side.sh tcp 0 8192
#
# RATE 0 offers as fast as the sender threads can. The two programs come from BUILD
# (build/release by default; `cmake --build --preset release --target sbs_frame_sender
# sbs_engine_capture`). Nothing is sent on any other interface. Needs root, ip, tcpdump, python3
# for the TCP transfer.
set -euo pipefail

rate=${1:?frames per second, 0, or tcp}
seconds=${2:-5}
rcvbuf=${3:-8192}
threads=${4:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${BUILD:-$root/build/release}/bin
tag=$$
near=tw-sbs-near-$tag
far=tw-sbs-far-$tag
nearEnd=twsbs${tag}a
farEnd=twsbs${tag}b
out=$(mktemp -d /tmp/tw-sbs-XXXXXX)

[ "$(id -u)" -eq 0 ] || { echo "needs root" >&2; exit 1; }
for tool in ip tcpdump "$bin/sbs_frame_sender" "$bin/sbs_engine_capture"; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

cleanup() {
    for pid in ${engine:-} ${dump:-} ${server:-}; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    ip netns del "$near" 2>/dev/null || true
    ip netns del "$far" 2>/dev/null || true
    rm -rf "$out"
}
trap cleanup EXIT

in_near() { ip netns exec "$near" "$@"; }
in_far() { ip netns exec "$far" "$@"; }

ip netns add "$near"
ip netns add "$far"
ip -n "$near" link add "$nearEnd" type veth peer name "$farEnd" netns "$far"
for space in "$near" "$far"; do
    ip netns exec "$space" sysctl -qw net.ipv6.conf.all.disable_ipv6=1
    ip -n "$space" link set lo up
done
ip -n "$near" link set "$nearEnd" up
ip -n "$far" link set "$farEnd" up
ip -n "$near" addr add 10.255.55.1/30 dev "$nearEnd"
ip -n "$far" addr add 10.255.55.2/30 dev "$farEnd"

ip netns exec "$near" "$bin/sbs_engine_capture" "$nearEnd" "$rcvbuf" >"$out/engine" 2>"$out/engine.err" &
engine=$!
ip netns exec "$near" tcpdump -i "$nearEnd" -B "$rcvbuf" -s 262144 -w /dev/null 2>"$out/dump" &
dump=$!
for _ in $(seq 100); do
    grep -q capturing "$out/engine.err" && grep -q listening "$out/dump" && break
    kill -0 "$engine" 2>/dev/null || { cat "$out/engine.err" >&2; exit 1; }
    sleep 0.1
done

counter() { in_near cat "/sys/class/net/$nearEnd/statistics/$1"; }
segments() { in_near awk '/^Tcp: [0-9]/ { print $11 + $12 }' /proc/net/snmp; }
rxBefore=$(counter rx_packets)
txBefore=$(counter tx_packets)
segsBefore=$(segments)
if [ "$rate" = tcp ]; then
    ip netns exec "$far" python3 -c '
import socket
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("10.255.55.2", 5555)); s.listen(1); c, _ = s.accept()
while c.recv(1 << 20): pass' &
    server=$!
    took=$(in_near python3 -c '
import socket, time
for _ in range(100):
    try:
        s = socket.create_connection(("10.255.55.2", 5555)); break
    except ConnectionRefusedError:
        time.sleep(0.1)
block = bytes(1 << 20); start = time.monotonic()
for _ in range(20): s.sendall(block)
s.close(); print("%.1f ms" % ((time.monotonic() - start) * 1000))')
    wait "$server" || true
    server=
    sent="20 MB of TCP from $nearEnd in $took"
else
    mac=$(in_near cat "/sys/class/net/$nearEnd/address")
    sent=$(in_far "$bin/sbs_frame_sender" "$farEnd" "$mac" "$rate" "$seconds" "$threads")
fi
sleep 1
rx=$(($(counter rx_packets) - rxBefore))
tx=$(($(counter tx_packets) - txBefore))
segs=$(($(segments) - segsBefore))

kill -TERM "$dump" "$engine"
wait "$dump" || true
wait "$engine" || true
dump=
engine=

echo "RcvBuf $rcvbuf KB; sender: $sent"
echo "offered: $nearEnd received $rx and sent $tx (veth's counts; TCP segments in and out: $segs)"
echo "tcpdump: $(grep -E 'captured|received by filter|dropped by kernel' "$out/dump" | tr '\n' ' ')"
echo "Tarnwick: $(cat "$out/engine")"
