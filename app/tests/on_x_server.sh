#!/usr/bin/env bash
# The installed program on a real X server: setup, start, the main window on the screen, a picture
# of the whole screen, SIGTERM. Usage: on_x_server.sh <installed tree> <screenshot file>
set -euo pipefail
installed=$1
screenshot=$2
. "$(dirname "$0")/x_server.sh"
require_tools Xvfb xwininfo import identify
in_x_server 1280x1024x24 "$0" "$@"

export QT_QPA_PLATFORM=xcb
. "$(dirname "$0")/installed_sandbox.sh" "$installed"
alive() { kill -0 "$program_pid" 2>/dev/null || fail "the program ended $1"; }
# The main window is a top-level window of the server, titled as the program titles it.
main_window_shown() { xwininfo -name Tarnwick 2>/dev/null | grep -q "Map State: IsViewable"; }
colours() { identify -format %k "$1" 2>/dev/null || echo 0; }

"$bin/Tarnwick" --nosplash >"$work/program.out" 2>"$work/program.err" &
program_pid=$!
wait_for_start_up "$work/program.out"
for _ in $(seq 1 100); do
    main_window_shown && break
    alive "before its main window was shown"
    sleep 0.1
done
main_window_shown || fail "the main window was not mapped"

# The window paints after it is mapped: pictures until it shows more than a blank screen.
mkdir -p "$(dirname "$screenshot")"
picture="$work/screen.png"
for _ in $(seq 1 50); do
    import -window root "$picture" && [ "$(colours "$picture")" -gt 16 ] && break
    alive "while its window was painted"
    sleep 0.1
done
[ -f "$picture" ] || fail "no picture of the screen was taken"
cp "$picture" "$screenshot.tmp" && mv "$screenshot.tmp" "$screenshot"
[ "$(colours "$screenshot")" -gt 16 ] || fail "the screen stayed blank ($(colours "$screenshot") colours)"

end_by_sigterm
echo "on an X server: passed, the screen in $screenshot"
