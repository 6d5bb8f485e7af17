#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (under a virtual display when
# there is none). Exits non-zero when anything fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$root/cmake/setup.sh"

quellaro_install_packages
quellaro_build "$root"

cd "$root/build"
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
