#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (under a virtual display when
# there is none). Exits non-zero when anything fails.
#   ./test.sh              the normal build in build/
#   ./test.sh --sanitize   the whole suite built with -fsanitize=address,undefined in
#                          build-sanitize/, leak reports on (tests/sanitizer/ holds the
#                          suppressions for system libraries)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$root/cmake/setup.sh"

build="$root/build"
configure=()
if [ "${1:-}" = "--sanitize" ]; then
    build="$root/build-sanitize"
    configure=(-DQUELLARO_SANITIZE=ON)
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0"
    export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/leaks.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/sanitizer/undefined.supp"
fi

quellaro_install_packages
quellaro_build "$root" "$build" "${configure[@]}"

cd "$build"
run_ctest=(ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
if [ -z "${DISPLAY:-}" ]; then
    # A bare virtual display has no window manager, so the window-manager atoms that JUCE
    # only looks up do not exist. Create them once (set and remove a root property) and keep
    # the server from resetting, and forgetting them, whenever no test process is connected.
    exec xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" bash -c '
        for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE \
                    WM_STATE _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
            xprop -root -f "$atom" 8s -set "$atom" x && xprop -root -remove "$atom"
        done
        exec "$@"' run-tests "${run_ctest[@]}"
fi
exec "${run_ctest[@]}"
