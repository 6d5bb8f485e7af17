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
    exec xvfb-run -a -s "-screen 0 1920x1200x24" "${run_ctest[@]}"
fi
exec "${run_ctest[@]}"
