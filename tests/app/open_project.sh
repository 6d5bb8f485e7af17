#!/usr/bin/env bash
# Writes a project of a generated photo with the product's own writer, starts the program
# with it and checks that the window takes the project's name and the document area shows
# its painting (screenshot in $3 when given); a second launch with another project ends
# with status 0 and the first window opens that project.
set -u
source "$(dirname "$0")/own_display.sh"
app="$1"
writer="$2"
shots="${3:-}"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
for tool in xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
source "$(dirname "$0")/photo_window.sh"
[ -z "$shots" ] || mkdir -p "$shots"

for name in painting second; do
    "$writer" "$HOME/photo.jpg" "$HOME/$name.qzpr" || { echo "the project $name could not be written"; exit 1; }
    [ -s "$HOME/$name.qzpr" ] || { echo "no project file $name"; exit 1; }
done
# Only the project opens: no photo is named.
rm -f "$HOME/photo.jpg"

"$app" "$HOME/painting.qzpr" &
pid=$!
win=""
for _ in $(seq 1 120); do
    win="$(xdotool search --name '^painting.qzpr$' 2>/dev/null | head -n 1)"
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "exited early"; exit 1; }
    sleep 0.5
done
[ -n "$win" ] || { echo "the window was not retitled painting.qzpr"; exit 1; }

wait_for_finished_painting "$HOME/shot.png" || exit 1
[ -z "$shots" ] || cp "$HOME/shot.png" "$shots/project.png"
echo "project opened and painted: mean $mean, spread $spread, weave $weave"

"$app" "$HOME/second.qzpr"
status=$?
[ "$status" -eq 0 ] || { echo "second launch ended with $status"; exit 1; }
for _ in $(seq 1 60); do
    if [ "$(xdotool getwindowname "$win" 2>/dev/null)" = "second.qzpr" ]; then
        echo "the second launch's project opened in the first window"
        exit 0
    fi
    sleep 0.5
done
import -window root "$HOME/second.png"; [ -z "$shots" ] || cp "$HOME/second.png" "$shots/second.png"
echo "the second launch's project did not reach the first window"
exit 1
