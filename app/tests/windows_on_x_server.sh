#!/usr/bin/env bash
# The windows test binary $1 on a real X server under a window manager, with the xcb platform.
# Usage: windows_on_x_server.sh <test binary> [gtest arguments]
set -euo pipefail
. "$(dirname "$0")/x_server.sh"
require_tools xvfb-run openbox xprop
in_x_server 1600x1200x24 "$0" "$@"

work=$(mktemp -d)
wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
openbox >"$work/wm.out" 2>&1 &
wm_pid=$!
# The manager is there once it names itself on the root window.
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || {
    cat "$work/wm.out" >&2
    echo "FAILED: the window manager did not start" >&2
    exit 1
}
QT_QPA_PLATFORM=xcb "$@"
