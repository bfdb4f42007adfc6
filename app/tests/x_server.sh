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

# in_x_server GEOMETRY SCRIPT ARGUMENTS...: runs the script again inside a server of its own, on
# the first free display, with a screen of GEOMETRY (for example 1280x1024x24).
in_x_server() {
    if [ -z "${TARNWICK_X_SERVER_STARTED:-}" ]; then
        export TARNWICK_X_SERVER_STARTED=1
        exec xvfb-run -a -s "-screen 0 $1 -nolisten tcp" "${@:2}"
    fi
}
