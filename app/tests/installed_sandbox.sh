# Sourced by the tests of the installed program: a copy of the installed tree $1 with its own
# registry, home, runtime and system folders, set up. The program started into program_pid is
# ended with the test.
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
# The program prints this line on standard output once its main window is up.
wait_for_start_up() {
    for _ in $(seq 1 200); do
        grep -q "start-up ended" "$1" && return 0
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended during start-up"
        sleep 0.1
    done
    fail "start-up did not end"
}
# end_by_signals "SIGNALS" [WHAT]: sends each signal in turn; the program must end within 5 s
# with status 0.
end_by_signals() {
    local what=${2:+ ($2)}
    for signal in $1; do
        kill -"$signal" "$program_pid" 2>/dev/null || true
        sleep 0.2
    done
    for _ in $(seq 1 50); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && fail "$1 did not end the program within 5 s$what"
    local status=0
    wait "$program_pid" || status=$?
    program_pid=
    [ "$status" -eq 0 ] || fail "the program ended with $status$what"
}
end_by_sigterm() { end_by_signals TERM; }

# Tests started through sudo test the program as root: as sudo's person it could not reach the
# test's folders.
unset SUDO_UID SUDO_GID PKEXEC_UID
cp -a "$1" "$work/install"
mkdir -m 700 "$work/runtime" "$work/home"
mkdir "$work/system"
export TARNWICK_TEST=1 TARNWICK_REGISTRY="$work/registry"
export XDG_RUNTIME_DIR="$work/runtime" TARNWICK_SYSTEM_DIR="$work/system"
# What the program, Qt and the X server's clients keep in a home goes into one of the test's own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
bin="$work/install/bin"
"$bin/tarnwick-setup" || fail "setup"
