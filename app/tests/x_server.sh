# Sourced by the tests that need a real X server.
skipped=77

# require_tools TOOL...: the test is skipped, with a message, when one of them is missing.
require_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool is not installed (scripts/setup installs it)"
            exit $skipped
        fi
    done
}

# x_server_answers: a client can connect to the server of DISPLAY.
x_server_answers() { xprop -root _NET_SUPPORTED >/dev/null 2>&1; }

# in_x_server GEOMETRY SCRIPT ARGUMENTS...: runs the script again inside a server of its own, with
# a screen of GEOMETRY (for example 1280x1024x24). The server picks a free display itself and
# names it once it takes clients, so tests started side by side never share one.
in_x_server() {
    if [ -n "${TARNWICK_X_SERVER_STARTED:-}" ]; then
        return
    fi
    export TARNWICK_X_SERVER_STARTED=1
    local place server status=0
    place=$(mktemp -d)
    x_server_log=$place/server.out
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$place/display" \
        >"$x_server_log" 2>&1 &
    server=$!
    # A loaded machine may take a while to start it; until a client gets in, it is not started.
    for _ in $(seq 1 600); do
        if [ -s "$place/display" ]; then
            export DISPLAY=":$(head -n 1 "$place/display")"
            x_server_answers && break
        fi
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "${DISPLAY:-}" ] || ! x_server_answers; then
        x_server_failed "the X server did not start"
        kill "$server" 2>/dev/null || true
        rm -rf "$place"
        exit 1
    fi
    "${@:2}" || status=$?
    if [ "$status" -ne 0 ] && [ "$status" -ne "$skipped" ]; then
        x_server_failed "the test failed with status $status"
    fi
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -rf "$place"
    exit "$status"
}

# x_server_failed WHAT: says what failed, with the server's own words and whether it still runs.
x_server_failed() {
    local state=running
    kill -0 "$server" 2>/dev/null || state=ended
    echo "FAILED: $1 (X server ${DISPLAY:-without a display}, $state); it printed:" >&2
    cat "$x_server_log" >&2
}
