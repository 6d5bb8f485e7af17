#!/usr/bin/env bash
# The start-up tips in the running application, on a fresh HOME: the first start shows the
# wizard over the window; a click outside closes it and the window takes clicks again; the
# info button brings it back. The screenshots are kept in the folder given as the second
# argument (when given).
#   tips_wizard.sh <application> [screenshot folder]
set -u
source "$(dirname "$0")/own_display.sh"
app="$1"
shots="${2:-}"
[ -z "$shots" ] || mkdir -p "$shots"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
for tool in xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
export HOME="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null; rm -rf "$HOME"' EXIT

"$app" &
pid=$!
win=""
for _ in $(seq 1 120); do
    win="$(xdotool search --name '^Quellaro Pro$' 2>/dev/null | head -n 1)"
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "exited early"; exit 1; }
    sleep 0.5
done
[ -n "$win" ] || { echo "no window"; exit 1; }
place_window "$win" 0 0 1300 1000
sleep 1

shot() { import -window root "$HOME/$1.png"; [ -z "$shots" ] || cp "$HOME/$1.png" "$shots/$1.png"; }
# The wizard's page ground and its white outline: the tips' own dark grey, framed.
wizard_shown() {
    shot "$1"
    local grey
    grey="$(convert "$HOME/$1.png" -crop 1044x900+0+0 -fill black +opaque '#2c2c2c' -fill white -opaque '#2c2c2c' \
            -format '%[fx:mean]' info:)"
    awk -v g="$grey" 'BEGIN { exit !(g > 0.15) }'
}

shown=""
for _ in $(seq 1 40); do
    if wizard_shown tips-first-start; then shown=yes; break; fi
    sleep 0.5
done
[ -n "$shown" ] || { echo "the tips did not open on the first start"; exit 1; }

# A click outside the wizard (the empty document, bottom left) closes it; a loaded machine
# may drop the click, so it is given again when the wizard stays.
closed=""
for _ in 1 2 3; do
    xdotool mousemove --window "$win" 60 850 click 1
    for _ in $(seq 1 20); do
        sleep 0.5
        if ! wizard_shown tips-closed; then closed=yes; break 2; fi
    done
done
[ -n "$closed" ] || { echo "a click outside left the tips open"; exit 1; }

# The info button, right of the top bar's middle (x = width - 180 .. - 130, below the menu bar).
reopened=""
for y in 30 40 50; do
    xdotool mousemove --window "$win" $((1300 - 155)) "$y" click 1
    for _ in $(seq 1 6); do
        sleep 0.5
        if wizard_shown tips-info-button; then reopened=yes; break 2; fi
    done
done
[ -n "$reopened" ] || { echo "the info button did not bring the tips back"; exit 1; }
echo "tips shown on the first start, closed by a click outside, reopened by the info button"
exit 0
