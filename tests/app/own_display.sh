# Sourced by the window tests: other tests open windows on the shared display, so a test
# that photographs its window or types into it runs again on a display of its own.
if [ -z "${QUELLARO_OWN_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    export QUELLARO_OWN_DISPLAY=1
    exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$@"
fi
