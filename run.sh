#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quellaro Pro (with the given photo open).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$root/cmake/setup.sh"

quellaro_install_packages
quellaro_build "$root"

app="$root/build/bin/Quellaro Pro"
if [ $# -gt 0 ]; then
    photo="$(realpath -- "$1")"
    exec "$app" "$photo"
fi
exec "$app"
