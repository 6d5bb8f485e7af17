#!/usr/bin/env bash
# Starts the application and waits for its main window "Quellaro Pro" to appear.
set -u
app="$1"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
export HOME="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$HOME"' EXIT
"$app" &
pid=$!
for _ in $(seq 1 60); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Quellaro Pro"'; then
        echo "window open"
        exit 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "application exited before showing its window"
        exit 1
    fi
    sleep 0.5
done
echo "no window after 30 s"
exit 1
