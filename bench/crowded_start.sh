#!/usr/bin/env bash
# Start-up among many interfaces, as root. Two namespaces of the script's own: one holding a
# veth pair (2 interfaces), one holding COUNT/2 pairs. The installed program starts inside each
# STARTS times, offscreen, with a registry of its own (grab2k, every interface offered). Printed
# for each: the median time from launch to "start-up ended" and from SIGTERM to its end, the
# ratio of the two medians, the load, and what a start left open a second after its start-up:
# packet sockets (its descriptors that the namespace's /proc/net/packet lists) and receive
# rings (its mappings of a socket). With strace, one more start among COUNT counts the calls
# start-up made: socket (and of those AF_PACKET), close, setsockopt(PACKET_RX_RING).
#
#   bench/crowded_start.sh [COUNT] [STARTS]       e.g. bench/crowded_start.sh 600 5
#
# The program comes from BUILD (build/default by default), installed into the script's own
# folder. Nothing is sent on any interface.
set -euo pipefail

count=${1:-600}
starts=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/default}
tag=$$
out=$(mktemp -d /tmp/tw-crowd-XXXXXX)
spaces=()
program=

[ "$(id -u)" -eq 0 ] || { echo "needs root" >&2; exit 1; }
[ "$count" -ge 2 ] || { echo "COUNT is at least 2" >&2; exit 1; }
[ -x "$build/bin/Tarnwick" ] || { echo "no program in $build (build it first)" >&2; exit 1; }
command -v ip >/dev/null || { echo "needs ip" >&2; exit 1; }

cleanup() {
    [ -n "$program" ] && kill -KILL "$program" 2>/dev/null || true
    wait 2>/dev/null || true
    for space in "${spaces[@]}"; do ip netns del "$space" 2>/dev/null || true; done
    rm -rf "$out"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$out/install" >/dev/null
bin=$out/install/bin
export QT_QPA_PLATFORM=offscreen TARNWICK_OS=2000
export TARNWICK_REGISTRY=$out/registry XDG_RUNTIME_DIR=$out/runtime TARNWICK_SYSTEM_DIR=$out/system
unset TARNWICK_TEST
mkdir -m 700 "$out/runtime"
mkdir "$out/system"
"$bin/tarnwick-setup" >/dev/null

# make_space NAME PAIRS: the namespace with that many veth pairs, all ends up, IPv6 off.
make_space() {
    ip netns add "$1"
    spaces+=("$1")
    ip netns exec "$1" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
    ip -n "$1" link set lo up
    for ((pair = 0; pair < $2; ++pair)); do
        echo "link add twc${tag}p${pair}a type veth peer name twc${tag}p${pair}b"
        echo "link set twc${tag}p${pair}a up"
        echo "link set twc${tag}p${pair}b up"
    done >"$out/batch"
    ip -n "$1" -batch "$out/batch"
}

now_ns() { date +%s%N; }

# start SPACE [WRAPPER...]: launches the program in the namespace; sets program and started_ns,
# returns once it said "start-up ended".
start() {
    local space=$1
    shift
    rm -f "$out/fifo"
    mkfifo "$out/fifo"
    started_ns=$(now_ns)
    ip netns exec "$space" "$@" "$bin/Tarnwick" >"$out/fifo" 2>>"$out/stderr" &
    program=$!
    exec 3<"$out/fifo"
    local line
    while read -r line <&3; do
        [[ $line == *"start-up ended"* ]] && return 0
    done
    echo "start-up did not end; its standard error:" >&2
    cat "$out/stderr" >&2
    exit 1
}

# Under strace, which ignores SIGTERM while it traces, the signal goes to the program itself.
stop() {
    local target
    target=$(pgrep -P "$program" -x Tarnwick || echo "$program")
    kill -TERM "$target"
    wait "$program" || true
    program=
    exec 3<&-
}

# The packet sockets among the program's descriptors, and its mappings of a socket.
packet_sockets() {
    local space=$1 pid=$2
    ip netns exec "$space" awk 'NR > 1 { print $NF }' /proc/net/packet | sort >"$out/packet"
    find "/proc/$pid/fd" -lname 'socket:*' -printf '%l\n' | sed 's/socket:\[\(.*\)\]/\1/' |
        sort >"$out/fds"
    comm -12 "$out/packet" "$out/fds" | wc -l
}
rings() { grep -c 'socket:\[' "/proc/$1/maps" || true; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure SPACE INTERFACES: STARTS starts; prints one line and sets start_median.
measure() {
    local space=$1 interfaces=$2 ups=() downs=() sockets=0 mapped=0 load
    load=$(cut -d' ' -f1-3 /proc/loadavg)
    for ((run = 0; run < starts; ++run)); do
        start "$space"
        ups+=($((($(now_ns) - started_ns) / 1000000)))
        sleep 1
        sockets=$(packet_sockets "$space" "$program")
        mapped=$(rings "$program")
        local stopping
        stopping=$(now_ns)
        stop
        downs+=($((($(now_ns) - stopping) / 1000000)))
    done
    start_median=$(printf '%s\n' "${ups[@]}" | median)
    local down_median
    down_median=$(printf '%s\n' "${downs[@]}" | median)
    printf '%5d interfaces: start-up %6s ms (runs %s), SIGTERM to end %5s ms, left open: %d packet sockets, %d rings; load %s\n' \
        "$interfaces" "$start_median" "${ups[*]}" "$down_median" "$sockets" "$mapped" "$load"
}

# One start under strace, its calls counted up to "start-up ended".
count_calls() {
    local space=$1
    start "$space" strace -f -qq -e trace=socket,close,setsockopt -o "$out/strace"
    sleep 1
    cp "$out/strace" "$out/strace.startup"
    stop
    local sockets packets closes ringsMade
    sockets=$(grep -c ' socket(' "$out/strace.startup" || true)
    packets=$(grep -c ' socket(AF_PACKET' "$out/strace.startup" || true)
    closes=$(grep -c ' close(' "$out/strace.startup" || true)
    ringsMade=$(grep -c 'PACKET_RX_RING' "$out/strace.startup" || true)
    echo "strace of a start among $count: socket $sockets (AF_PACKET $packets), close $closes, setsockopt(PACKET_RX_RING) $ringsMade"
}

make_space "tw-crowd2-$tag" 1
make_space "tw-crowd$count-$tag" $((count / 2))
echo "Tarnwick from $build, $starts starts each, $(nproc) processors"
measure "tw-crowd2-$tag" 2
few=$start_median
measure "tw-crowd$count-$tag" $((count / 2 * 2))
many=$start_median
awk -v a="$many" -v b="$few" 'BEGIN { printf "ratio %.2f\n", a / b }'
if command -v strace >/dev/null; then
    count_calls "tw-crowd$count-$tag"
fi
