#!/usr/bin/env bash
# The installed program beside tcpdump, as root, the way a person meets it: Tarnwick on a real X
# server (Xvfb and openbox) inside a namespace of the script's own whose only interface is one end
# of a veth pair, every monitor window opened through the keyboard, the capture started from the
# Capture Panel; tcpreplay offers 60-byte frames from 10,000 source addresses from the other
# namespace while tcpdump captures the same end with the same buffer. Prints, per run, what was
# offered, what the veth received, tcpdump's counts and the program's Total Packets and Packet
# Loss (read from the Network Information window's export); then the capture thread's use of a
# processor on a quiet wire against tcpdump's, and the start-up time with the veth alone and with
# EXTRA more interfaces present.
#
#   bench/windows_side_by_side.sh [INSTALL] [RCVBUF_KB] [RATE] [SECONDS] [SENDERS] [RUNS]
#       e.g. bench/windows_side_by_side.sh install-trial 8192 0 5 6 3
#
# INSTALL is an installed tree (`cmake --install build/default --prefix DIR`; install-trial at the
# tree's top by default); it is copied, and set up with a registry, runtime and system folder of
# its own. RATE is the frames per second of all SENDERS tcpreplay processes together (0, the
# default: each as fast as it can; on a busy machine paced senders offer less than free ones).
# RUNS runs share one program session: the first offers stations new to the program, the others
# known ones (NEW_STATIONS=1: new ones too); one more run follows with Station Information closed
# (known stations). BUSY=N keeps N busy loops per processor of the script's running beside it;
# SENDER_NICE=-10 lets the senders keep their rate among them. STOPS="50 80 200 800" adds one run
# a length (known stations): 1.5 s into it the program and tcpdump are stopped together with one
# kill -STOP for that many milliseconds (RUNS=0 leaves out the other runs). Each run also prints,
# for the time the senders send, the capture thread's longest stretch without running (sampled
# every 5 ms; a stop counts in it), the samples it spent
# in uninterruptible sleep, and its calls and milliseconds in mmap, munmap, mprotect, brk and
# madvise (perf trace, where perf is installed). Set EXTRA=0 to skip the start-up among many
# interfaces (600 by default), DISPLAY_NUMBER for another X display (99).
# STATIONS sets the source addresses a run offers (10,000 by default, at most 65,536).
# PERSON=NAME starts the program as sudo starts it for that user (SUDO_UID and SUDO_GID): the
# windows run as NAME with no rights and tarnwick-keeper holds the capture's; the work and output
# folders are then NAME's.
# Screenshots, exports and logs stay in OUT (a new folder under /tmp by default).
# Nothing is sent on any other interface. Needs root, ip, tcpdump, tcpreplay, python3, Xvfb,
# openbox, xdotool and import.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
install=$(cd "${1:-$root/install-trial}" && pwd)
rcvbuf=${2:-8192}
rate=${3:-0}
seconds=${4:-5}
senders=${5:-6}
runs=${6:-3}
extra=${EXTRA:-600}
newStations=${NEW_STATIONS:-0}
busy=${BUSY:-0}
senderNice=${SENDER_NICE:-0}
stops=${STOPS:-}
stations=${STATIONS:-10000}
person=${PERSON:-}
display=:${DISPLAY_NUMBER:-99}
tag=$$
near=e2enear-$tag
far=e2efar-$tag
nearEnd=e2e${tag}a
farEnd=e2e${tag}b
out=${OUT:-$(mktemp -d /tmp/tw-wsbs-XXXXXX)}
mkdir -p "$out"
work=$(mktemp -d /tmp/tw-wsbs-work-XXXXXX)
# A busy machine answers keys late; each step waits this long for the windows to follow.
settle=${SETTLE:-1.5}

[ "$(id -u)" -eq 0 ] || { echo "needs root" >&2; exit 1; }
# Root's program even when the script was started through sudo, which would make it sudo's person.
unset SUDO_UID SUDO_GID PKEXEC_UID
for tool in ip tcpdump tcpreplay python3 Xvfb openbox xdotool import "$install/bin/Tarnwick"; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

cleanup() {
    for pid in ${busyLoops:-} ${replays:-} ${watch:-} ${dump:-} ${program:-} ${wm:-} ${xserver:-}; do
        kill "$pid" 2>/dev/null || true
    done
    sleep 0.5
    for pid in ${program:-} ${xserver:-}; do kill -KILL "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    ip netns del "$near" 2>/dev/null || true
    ip netns del "$far" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM

in_near() { ip netns exec "$near" "$@"; }
in_far() { ip netns exec "$far" "$@"; }
# Processes started in the background are started by ip itself, so that $! is theirs.
x() { in_near env DISPLAY="$display" "$@"; }
counter() { in_near cat "/sys/class/net/$nearEnd/statistics/$1"; }
wait_for() {
    for _ in $(seq 600); do
        grep -q "$1" "$2" 2>/dev/null && return 0
        sleep 0.05
    done
    echo "no \"$1\" in $2" >&2
    cat "$2" >&2
    exit 1
}

ip netns add "$near"
ip netns add "$far"
ip -n "$near" link add "$nearEnd" type veth peer name "$farEnd" netns "$far"
for space in "$near" "$far"; do
    ip netns exec "$space" sysctl -qw net.ipv6.conf.all.disable_ipv6=1
    ip netns exec "$space" sysctl -qw net.ipv6.conf.default.disable_ipv6=1
    ip -n "$space" link set lo up
done
ip -n "$near" link set "$nearEnd" up
ip -n "$far" link set "$farEnd" up
ip -n "$near" addr add 10.255.56.1/30 dev "$nearEnd"
ip -n "$far" addr add 10.255.56.2/30 dev "$farEnd"

# STATIONS frames of 60 bytes to the near end, each from a source address of its own; IPv4 to an
# address nobody holds, so the near namespace neither answers nor forwards them. One file a run:
# stations-N.pcap holds stations of its own (the fourth address byte), stations-0.pcap the
# first run's.
mac=$(in_near cat "/sys/class/net/$nearEnd/address")
for set in $(seq 0 "$runs"); do
python3 - "$mac" "$work/stations-$set.pcap" "$set" "$stations" <<'EOF'
import struct, sys
dst = bytes.fromhex(sys.argv[1].replace(":", ""))
station_set = int(sys.argv[3])
with open(sys.argv[2], "wb") as f:
    f.write(struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 1))
    for i in range(int(sys.argv[4])):
        src = bytes([0x02, 0x00, 0x5E, 0x10 + station_set, i >> 8, i & 0xFF])
        ip = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 46, i, 0, 64, 17, 0,
                         bytes([10, 200 + station_set, i >> 8, i & 0xFF]), bytes([10, 255, 56, 3]))
        udp = struct.pack("!HHHH", 1024 + i % 1000, 9, 26, 0)
        frame = (dst + src + b"\x08\x00" + ip + udp).ljust(60, b"\0")
        f.write(struct.pack("<IIII", i // 1000, (i % 1000) * 1000, 60, 60) + frame)
EOF
done

# The program's own installation, set up as a person's would be, with RcvBuf in its settings.
cp -a "$install" "$work/install"
mkdir -m 700 "$work/runtime"
mkdir "$work/system"
export TARNWICK_REGISTRY="$work/registry" XDG_RUNTIME_DIR="$work/runtime"
export TARNWICK_SYSTEM_DIR="$work/system" XDG_CONFIG_HOME="$work/config"
unset TARNWICK_TEST QT_QPA_PLATFORM
bin="$work/install/bin"
"$bin/tarnwick-setup" >"$out/setup.out" 2>&1
started=()
if [ -n "$person" ]; then
    chown -R "$person": "$work" "$out"
    started=(SUDO_UID="$(id -u "$person")" SUDO_GID="$(id -g "$person")")
fi
registry="$TARNWICK_REGISTRY/HKEY_LOCAL_MACHINE.twreg"
# Every RcvBuf of the registry: the settings' and the capture library's own, which the
# program's first start writes.
set_rcvbuf() {
    python3 - "$registry" "$rcvbuf" <<'EOF'
import re, sys
path, kb = sys.argv[1], sys.argv[2]
text = open(path).read()
text, n = re.subn(r'(value "RcvBuf" dword )\d+', r"\g<1>" + kb, text)
if n == 0:
    sys.exit("no RcvBuf in " + path)
open(path, "w").write(text)
EOF
}
set_rcvbuf

# start_up_time NAME: milliseconds from exec to the program's "start-up ended" (offscreen, where
# the program prints it), then the program is ended.
start_up_time() {
    local begin end pid
    begin=$(date +%s%N)
    ip netns exec "$near" env QT_QPA_PLATFORM=offscreen "${started[@]}" "$bin/Tarnwick" \
        >"$out/$1.out" 2>"$out/$1.err" &
    pid=$!
    for _ in $(seq 6000); do
        grep -q "start-up ended" "$out/$1.out" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    end=$(date +%s%N)
    grep -q "start-up ended" "$out/$1.out" ||
        { echo "$1: start-up did not end" >&2; cat "$out/$1.err" >&2; }
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo $(((end - begin) / 1000000))
}
startUps=""
for i in 1 2 3; do
    startUps="$startUps $(start_up_time "start-up-$i") ms"
    set_rcvbuf
done

ip netns exec "$near" Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp -noreset \
    >"$out/xvfb.out" 2>&1 &
xserver=$!
for _ in $(seq 600); do
    x xprop -root >/dev/null 2>&1 && break
    kill -0 "$xserver" 2>/dev/null || { cat "$out/xvfb.out" >&2; exit 1; }
    sleep 0.1
done
ip netns exec "$near" env DISPLAY="$display" openbox >"$out/openbox.out" 2>&1 &
wm=$!
for _ in $(seq 600); do
    x xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done

ip netns exec "$near" env DISPLAY="$display" "${started[@]}" "$bin/Tarnwick" \
    >"$out/program.out" 2>"$out/program.err" &
program=$!
main=$(x timeout 120 xdotool search --sync --onlyvisible --name '^Tarnwick' | head -n 1) || true
if [ -z "$main" ]; then
    x import -window root "$out/no-window.png"
    cat "$out/program.err" >&2
    exit 1
fi
x xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
sleep "$settle"
keys() {
    x xdotool key --delay 300 "$@"
    sleep "$settle"
}
# View and Monitor menus, one window each; the Capture Panel starts the capture (Alt+S: its Start
# Capture button) while it is the only window with that key; Window, Tile shows them all.
keys alt+v c
keys alt+s
keys alt+v d
keys alt+v e
keys alt+v h
keys alt+m t
keys alt+m s
keys alt+m n
keys alt+w t
x import -window root "$out/windows-open.png"

threadOf() {
    for task in /proc/"$1"/task/*; do
        [ "$(cat "$task/comm")" = "$2" ] && { basename "$task"; return 0; }
    done
    return 1
}
# ticks PID TID / switches PID TID: processor time in clock ticks, voluntary context switches.
ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/task/$2/stat"; }
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$2/status"; }

start_dump() {
    ip netns exec "$near" tcpdump -i "$nearEnd" -B "$rcvbuf" -s 262144 -w /dev/null \
        2>"$out/$1.dump" &
    dump=$!
    wait_for listening "$out/$1.dump"
}
stop_dump() {
    kill -TERM "$dump"
    wait "$dump" || true
    dump=
}

# A quiet wire: the capture thread against tcpdump for 10 s.
capture=$(threadOf "$program" tw-capture) || { echo "no tw-capture thread" >&2; exit 1; }
start_dump idle
sleep 1
hz=$(getconf CLK_TCK)
t0=$(ticks "$program" "$capture") w0=$(switches "$program" "$capture")
d0=$(ticks "$dump" "$dump") v0=$(switches "$dump" "$dump")
sleep 10
t1=$(ticks "$program" "$capture") w1=$(switches "$program" "$capture")
d1=$(ticks "$dump" "$dump") v1=$(switches "$dump" "$dump")
stop_dump
idle=$(awk -v t=$((t1 - t0)) -v w=$((w1 - w0)) -v d=$((d1 - d0)) -v v=$((v1 - v0)) -v hz="$hz" \
    'BEGIN { printf "tw-capture %.2f%% of a core, %.0f wake-ups/s; tcpdump %.2f%%, %.0f wake-ups/s",
             100 * t / hz / 10, w / 10, 100 * d / hz / 10, v / 10 }')

# The program's counts as its Network Information window exports them (the window is active),
# into total and loss.
exports=0
program_counts() {
    exports=$((exports + 1))
    local file="$out/network-$exports.txt"
    keys alt+f e
    x xdotool key ctrl+a
    x xdotool type --delay 20 "$file"
    keys Return
    for _ in $(seq 100); do
        [ -s "$file" ] && break
        sleep 0.1
    done
    if [ ! -s "$file" ]; then
        x import -window root "$out/export-$exports-failed.png"
        echo "the export $file was not written" >&2
        total=0 loss=0
        return
    fi
    read -r total loss < <(awk '/Total Packets/ { t = $NF } /Packet Loss/ { l = $NF }
        END { gsub(/,/, "", t); gsub(/,/, "", l); print t + 0, l + 0 }' "$file")
}

# watch_capture NAME: samples the capture thread every 5 ms until watch_end, and traces its calls
# that change the memory map; watch_end puts what was seen into watched.
watch_capture() {
    python3 - "/proc/$program/task/$capture" >"$out/$1.gaps" <<'EOF' &
import signal, sys, time
task = sys.argv[1]
names = {"9": "mmap", "10": "mprotect", "11": "munmap", "12": "brk", "28": "madvise"}
stop = False
def end(*_):
    global stop
    stop = True
signal.signal(signal.SIGTERM, end)
def ran():
    with open(task + "/schedstat") as f:
        return int(f.read().split()[0])
last, since, longest, asleep, calls = ran(), time.monotonic(), 0.0, 0, {}
while not stop:
    time.sleep(0.005)
    now, total = time.monotonic(), ran()
    if total != last:
        last, since = total, now
    longest = max(longest, now - since)
    with open(task + "/stat") as f:
        state = f.read().rsplit(")", 1)[1].split()[0]
    if state == "D":
        asleep += 1
        with open(task + "/syscall") as f:
            call = names.get(f.read().split()[0], "other")
        calls[call] = calls.get(call, 0) + 1
print("longest gap %.0f ms, %d samples asleep (%s)" % (longest * 1000, asleep,
      ", ".join("%s %d" % kv for kv in sorted(calls.items())) or "none"))
EOF
    watch=$!
    perfTrace=
    if command -v perf >/dev/null; then
        perf trace -s -t "$capture" -e mmap,munmap,mprotect,brk,madvise -o "$out/$1.calls" &
        perfTrace=$!
    fi
}
watch_end() {
    kill -TERM "$watch" 2>/dev/null || true
    [ -z "$perfTrace" ] || kill -INT "$perfTrace" 2>/dev/null || true
    wait "$watch" ${perfTrace:-} 2>/dev/null || true
    watch=
    local seen
    seen="$1: $(cat "$out/$1.gaps")"
    if [ -n "$perfTrace" ]; then
        seen="$seen; $(awk '$1 ~ /^(mmap|munmap|mprotect|brk|madvise)$/ {
            printf "%s%s %d calls %.1f ms (longest %.1f)", sep, $1, $2, $4, $7; sep = ", " }
            END { if (!sep) printf "no memory-map calls" }' "$out/$1.calls")"
    fi
    watched="${watched:-}
$seen"
}

# replay NAME SET: SENDERS tcpreplay processes from the far end for SECONDS, offering the
# stations of SET; their sum into sent. With STOP_MS, the program and tcpdump are stopped for
# that long 1.5 s in.
replay() {
    local each=() pid
    if [ "$rate" -gt 0 ]; then each=(--pps=$((rate / senders))); else each=(--topspeed); fi
    replays=
    for s in $(seq "$senders"); do
        ip netns exec "$far" nice -n "$senderNice" tcpreplay -i "$farEnd" -K "${each[@]}" --loop=0 --duration="$seconds" \
            "$work/stations-$2.pcap" >"$out/$1.replay-$s" 2>&1 &
        replays="$replays $!"
    done
    if [ -n "${STOP_MS:-}" ]; then
        sleep 1.5
        kill -STOP "$program" "$dump"
        sleep "$(awk -v ms="$STOP_MS" 'BEGIN { print ms / 1000 }')"
        kill -CONT "$program" "$dump"
    fi
    for pid in $replays; do wait "$pid" || true; done
    replays=
    sent=$(awk '/Actual:/ { sum += $2 } END { print sum + 0 }' "$out/$1".replay-*)
}

program_counts
total0=$total loss0=$loss
# The busy machine: loops that never sleep, BUSY on each processor the script may use.
busyLoops=
for _ in $(seq $((busy * $(nproc)))); do
    bash -c 'while :; do :; done' &
    busyLoops="$busyLoops $!"
done
table="run  stations         offered (per s)      veth rx   tcpdump captured/dropped  \
Tarnwick Total Packets/Packet Loss"
one_run() {
    local name=$1 what=$2 set=$3 rx0 rx captured dropped
    start_dump "$name"
    watch_capture "$name"
    rx0=$(counter rx_packets)
    replay "$name" "$set"
    watch_end "$name"
    sleep 2
    rx=$(($(counter rx_packets) - rx0))
    stop_dump
    captured=$(awk '/packets captured/ { print $1 }' "$out/$name.dump")
    dropped=$(awk '/dropped by kernel/ { print $1 }' "$out/$name.dump")
    program_counts
    table="$table
$(printf '%-4s %-15s %9s (%7s) %9s   %9s / %-9s          %9s / %s' "$name" "$what" "$sent" \
        $((sent / seconds)) "$rx" \
        "$captured" "$dropped" $((total - total0)) $((loss - loss0)))"
    total0=$total loss0=$loss
}
for i in $(seq "$runs"); do
    if [ "$i" -eq 1 ]; then
        one_run "$i" "$stations new" 0
    elif [ "$newStations" = 1 ]; then
        one_run "$i" "$stations new" "$((i - 1))"
    else
        one_run "$i" "known" 0
    fi
done
for ms in $stops; do
    STOP_MS=$ms one_run "s$ms" "stop ${ms} ms" 0
done
x import -window root "$out/after-runs.png"
if [ "$runs" -gt 0 ]; then
    # Station Information closed (Monitor brings it to the front, Ctrl+F4 closes it), Network
    # Information brought back to the front for its export.
    keys alt+m s
    keys ctrl+F4
    keys alt+m n
    one_run "$((runs + 1))" "known, SI shut" 0
    x import -window root "$out/station-closed.png"
fi
[ -z "$busyLoops" ] || kill $busyLoops 2>/dev/null || true
busyLoops=

kill -TERM "$program"
wait "$program" || true
program=
kill "$wm" "$xserver" 2>/dev/null || true
wait "$wm" "$xserver" 2>/dev/null || true
wm='' xserver=''

manyStartUps=""
if [ "$extra" -gt 0 ]; then
    for i in $(seq "$extra"); do
        echo "link add e2ex$i type veth peer name e2ey$i netns $far"
        echo "link set e2ex$i up"
    done >"$work/extra.batch"
    ip -n "$near" -batch "$work/extra.batch"
    for i in 1 2; do manyStartUps="$manyStartUps $(start_up_time "start-up-many-$i") ms"; done
fi

speed="$rate frames/s"
[ "$rate" -gt 0 ] || speed="top speed"
echo "RcvBuf $rcvbuf KB; $senders tcpreplay at $speed for $seconds s; $busy busy loops a processor; output in $out"
echo "$table"
echo "the capture thread during each run:${watched:-}"
echo "quiet wire, 10 s: $idle"
echo "start-up with $nearEnd alone:$startUps"
[ -z "$manyStartUps" ] || echo "start-up with $extra more interfaces:$manyStartUps"
