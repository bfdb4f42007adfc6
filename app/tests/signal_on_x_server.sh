#!/usr/bin/env bash
# The installed program on a real X server ends on SIGTERM with an edited Transmission Panel:
# no save question, exit status 0 within 5 s, settings written as at a normal exit.
# Usage: signal_on_x_server.sh <installed tree> <screenshot file>
set -euo pipefail
installed=$1
screenshot=$2
. "$(dirname "$0")/x_server.sh"
require_tools Xvfb xdotool import compare
in_x_server 1280x1024x24 "$0" "$@"

export QT_QPA_PLATFORM=xcb
. "$(dirname "$0")/installed_sandbox.sh" "$installed"
alive() { kill -0 "$program_pid" 2>/dev/null || fail "the program ended $1"; }

"$bin/Tarnwick" --nosplash >"$work/program.out" 2>"$work/program.err" &
program_pid=$!
wait_for_start_up "$work/program.out"
main=
for _ in $(seq 1 100); do
    main=$(xdotool search --onlyvisible --name '^Tarnwick$' 2>/dev/null | head -1) && [ -n "$main" ] && break
    alive "before its main window was shown"
    sleep 0.1
done
[ -n "$main" ] || fail "the main window was not mapped"
xdotool windowfocus --sync "$main"

# View, Transmission Panel, as a person opens it from the keyboard; the editor has the focus.
xdotool key --clearmodifiers alt+v
sleep 0.3
xdotool key r
for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name '^Tarnwick - Transmission Panel$' >/dev/null 2>&1 && break
    alive "while the Transmission Panel opened"
    sleep 0.1
done
sleep 0.5
import -window root "$work/before.png"
xdotool type --delay 30 "0123456789AB"
sleep 0.5
import -window root "$work/edited.png"
changed=$(compare -metric AE "$work/before.png" "$work/edited.png" null: 2>&1 || true)
[[ "$changed" =~ ^[0-9]+ ]] && [ "${BASH_REMATCH[0]}" -gt 0 ] || fail "typing did not edit the frame"
mkdir -p "$(dirname "$screenshot")"
cp "$work/edited.png" "$screenshot.tmp" && mv "$screenshot.tmp" "$screenshot"

touch "$work/install/tmp/~Port.tmp"
end_by_sigterm
grep -q '"Adapter" sz' "$TARNWICK_REGISTRY/HKEY_LOCAL_MACHINE.twreg" ||
    fail "the settings were not written"
[ -z "$(ls -A "$work/install/tmp")" ] || fail "tmp was not purged"
echo "signal on an X server: passed, the edited panel in $screenshot"
