#!/usr/bin/env bash
# Starts the application, presses Ctrl+Q in its window and expects exit status 0 with the
# window's full-screen state written to the settings.
set -u
source "$(dirname "$0")/own_display.sh"
app="$1"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool missing"; exit 1; }
export HOME="$(mktemp -d)"
quellaro_mark_tips_shown
trap 'kill "$pid" 2>/dev/null; rm -rf "$HOME"' EXIT
"$app" &
pid=$!
win=""
for _ in $(seq 1 60); do
    win="$(xdotool search --name '^Quellaro Pro$' 2>/dev/null | head -n 1)"
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "exited before its window showed"; exit 1; }
    sleep 0.5
done
[ -n "$win" ] || { echo "no window"; exit 1; }
sleep 1
for _ in 1 2 3 4 5; do
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key --clearmodifiers ctrl+q
    for _ in $(seq 1 10); do
        kill -0 "$pid" 2>/dev/null || break 2
        sleep 0.2
    done
done
if kill -0 "$pid" 2>/dev/null; then
    echo "still running after Ctrl+Q"
    exit 1
fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
grep -q 'windowSavedStateFullScreen' "$HOME/.config/Quellaro Pro/Quellaro Pro.plist" || { echo "full-screen state not saved"; exit 1; }
echo "quit with status 0"
