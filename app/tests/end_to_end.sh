#!/usr/bin/env bash
# Setup, start, a second start, SIGTERM: what a person sees of the program's life from outside.
set -euo pipefail
installed=$1
work=$(mktemp -d)
program_pid=
cleanup() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill -KILL "$program_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*" >&2
    for f in "$work"/*.out "$work"/*.err; do
        [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
    done
    exit 1
}

cp -a "$installed" "$work/install"
mkdir -m 700 "$work/runtime"
mkdir "$work/system"
export TARNWICK_TEST=1 QT_QPA_PLATFORM=offscreen TARNWICK_REGISTRY="$work/registry"
export XDG_RUNTIME_DIR="$work/runtime" TARNWICK_SYSTEM_DIR="$work/system"
bin="$work/install/bin"

"$bin/tarnwick-setup" || fail "setup"
grep -q "\"InstallDir\" sz \"$work/install\"" "$TARNWICK_REGISTRY/HKEY_LOCAL_MACHINE.twreg" ||
    fail "setup did not record the installation"

"$bin/Tarnwick" >"$work/first.out" 2>"$work/first.err" &
program_pid=$!
for _ in $(seq 1 200); do
    grep -q "start-up ended" "$work/first.out" && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended during start-up"
    sleep 0.1
done
grep -q "start-up ended" "$work/first.out" || fail "start-up did not end"

if "$bin/Tarnwick" >"$work/second.out" 2>"$work/second.err"; then
    fail "a second start ran"
fi
grep -q "Other application may be using the resources" "$work/second.err" || fail "a second start did not show fatal 1"

touch "$work/install/tmp/left-over.tmp"
kill -TERM "$program_pid"
for _ in $(seq 1 50); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "SIGTERM did not end the program within 5 s"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "the program ended with $status"

grep -q '"Adapter" sz "\\Device\\snare2000_{5457534D-0000-0000-0000-000000000001}"' \
    "$TARNWICK_REGISTRY/HKEY_LOCAL_MACHINE.twreg" || fail "the first adapter was not saved"
[ -z "$(ls -A "$work/install/tmp")" ] || fail "tmp was not emptied"
echo "end to end: passed"
