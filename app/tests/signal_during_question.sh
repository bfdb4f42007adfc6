#!/usr/bin/env bash
# The installed program on a real X server ends on SIGTERM or SIGINT while a question or a sheet is
# open: exit status 0 within 5 s, the settings written as at a normal exit.
# Usage: signal_during_question.sh <installed tree> <screenshot folder>
set -euo pipefail
installed=$1
screenshots=$2
. "$(dirname "$0")/x_server.sh"
require_tools Xvfb xdotool import
in_x_server 1600x1200x24 "$0" "$@"

export QT_QPA_PLATFORM=xcb
. "$(dirname "$0")/installed_sandbox.sh" "$installed"
registry="$TARNWICK_REGISTRY/HKEY_LOCAL_MACHINE.twreg"
mkdir -p "$screenshots"

# wait_for_window TITLE WHAT: until a window of exactly that title is shown.
wait_for_window() {
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && return 0
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended $2"
        sleep 0.1
    done
    fail "no window \"$1\" $2"
}

# run_case NAME TITLE KEYS SIGNALS: opens the window TITLE with the menu keys KEYS, then sends
# each of SIGNALS, a moment apart.
run_case() {
    local name=$1 title=$2 keys=$3 signals=$4
    cp "$work/registry.start" "$registry"
    "$bin/Tarnwick" --nosplash >"$work/$name.out" 2>"$work/$name.err" &
    program_pid=$!
    wait_for_start_up "$work/$name.out"
    wait_for_window Tarnwick "before its main window was shown"
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Tarnwick$' | head -1)"
    for key in $keys; do
        xdotool key --clearmodifiers "$key"
        sleep 0.3
    done
    wait_for_window "$title" "while \"$title\" opened ($name)"
    sleep 0.5
    import -window root "$screenshots/xvfb_signal_$name.png"
    end_by_signals "$signals" "$name"
    # The main window's placement is written only at the end of a session.
    grep -Eq 'value "Window" sz "[0-9]+,' "$registry" || fail "the settings were not written ($name)"
}

cp "$registry" "$work/registry.start"
grep -q 'value "Window" sz ""' "$work/registry.start" || fail "setup left a window placement"
run_case exit_question Information "alt+f x" "TERM TERM"
run_case system_settings "System Settings" "alt+c s" "INT"
echo "signal during a question: passed, the pictures in $screenshots"
