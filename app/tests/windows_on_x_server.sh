#!/usr/bin/env bash
# The windows test binary $1 on a real X server under a window manager, with the xcb platform, on
# a screen of TARNWICK_X_SCREEN (1600x1200x24 unless set).
# Usage: windows_on_x_server.sh <test binary> [gtest arguments]
set -euo pipefail
. "$(dirname "$0")/x_server.sh"
require_tools Xvfb openbox xprop
in_x_server "${TARNWICK_X_SCREEN:-1600x1200x24}" "$0" "$@"

work=$(mktemp -d)
wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime" "$work/home"
# The window manager writes its log and sessions into the home and the XDG folders: its own.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
export XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
wm_named() { kill -0 "$wm_pid" 2>/dev/null && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
# The manager is there once it names itself on the root window; a loaded machine may take a
# while to start it, and one that gives up at its start is started again.
starts=0
for _ in $(seq 1 600); do
    if [ -z "$wm_pid" ] || ! kill -0 "$wm_pid" 2>/dev/null; then
        [ "$starts" -lt 5 ] || break
        starts=$((starts + 1))
        echo "--- start $starts" >>"$work/wm.out"
        openbox >>"$work/wm.out" 2>&1 &
        wm_pid=$!
    fi
    wm_named && break
    sleep 0.1
done
wm_named || {
    cat "$work/wm.out" >&2
    echo "FAILED: the window manager did not start ($starts starts)" >&2
    exit 1
}
QT_QPA_PLATFORM=xcb "$@"
