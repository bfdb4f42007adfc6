#!/usr/bin/env bash
# Setup, start, a second start, SIGTERM: what a person sees of the program's life from outside.
set -euo pipefail
export QT_QPA_PLATFORM=offscreen
. "$(dirname "$0")/installed_sandbox.sh" "$1"

grep -q "\"InstallDir\" sz \"$work/install\"" "$TARNWICK_REGISTRY/HKEY_LOCAL_MACHINE.twreg" ||
    fail "setup did not record the installation"

"$bin/Tarnwick" >"$work/first.out" 2>"$work/first.err" &
program_pid=$!
wait_for_start_up "$work/first.out"

if "$bin/Tarnwick" >"$work/second.out" 2>"$work/second.err"; then
    fail "a second start ran"
fi
grep -q "Other application may be using the resources" "$work/second.err" || fail "a second start did not show fatal 1"

# InstallDir may hold the person's own files: only the program's are purged from tmp/.
touch "$work/install/tmp/~Station.tmp" "$work/install/tmp/notes.txt"
end_by_sigterm

grep -q '"Adapter" sz "\\Device\\snare2000_{5457534D-0000-0000-0000-000000000001}"' \
    "$TARNWICK_REGISTRY/HKEY_LOCAL_MACHINE.twreg" || fail "the first adapter was not saved"
[ "$(ls -A "$work/install/tmp")" = notes.txt ] || fail "tmp was not purged of the program's files alone"
echo "end to end: passed"
