#!/usr/bin/env bash
# Opens a photo whose name is not in Latin letters, presses Ctrl+S: the save panel is up
# at once with a new name beside the photo (the screenshot shows the name's letters, not
# boxes). A typed name and Return save; Ctrl+Q pressed at once, while the painting is
# still being rendered at full size, waits for the file and then ends with status 0.
set -u
source "$(dirname "$0")/own_display.sh"
app="$1"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
for tool in xdotool import convert identify; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
shots="${QUELLARO_SCREENSHOTS:-$PWD}"
export HOME="$(mktemp -d)"
quellaro_mark_tips_shown
trap 'kill "$pid" 2>/dev/null; rm -rf "$HOME"' EXIT
photo="$HOME/海辺 café.jpg"
convert -size 2400x1600 gradient:'#203080-#e0a040' -fill '#f0f0f0' -draw 'circle 1200,800 1200,480' "$photo"

"$app" "$photo" &
pid=$!
win=""
for _ in $(seq 1 120); do
    win="$(xdotool search --name 'café' 2>/dev/null | head -n 1)"
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "exited early"; exit 1; }
    sleep 0.5
done
[ -n "$win" ] || { echo "the window did not take the photo's name"; exit 1; }

# The first painting: the centre of the document area stops being the flat disc.
eval "$(xdotool getwindowgeometry --shell "$win")"
# The Style Browser takes the bottom 155 pixels.
cx=$(( X + (WIDTH - 256) / 2 )); cy=$(( Y + 63 + (HEIGHT - 63 - 155) / 2 ))
painted=""
for _ in $(seq 1 90); do
    import -window root "$HOME/shot.png"
    stats="$(convert "$HOME/shot.png" -crop 40x40+$((cx - 20))+$((cy - 20)) -format '%[fx:mean] %[fx:standard_deviation]' info:)"
    mean="${stats% *}"; spread="${stats#* }"
    # Strokes and weave over the bright disc, which neither the flat photo nor the empty
    # window has.
    if awk -v m="$mean" -v s="$spread" 'BEGIN { exit !(m > 0.6 && s > 0.01) }'; then painted=yes; break; fi
    sleep 1
done
[ -n "$painted" ] || { echo "no painting in the document area"; exit 1; }

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --clearmodifiers ctrl+s
sleep 2
import -window root "$shots/save_and_quit-panel.png"
[ -e "$HOME/海辺 café painting.jpg" ] && { echo "a file was written before a name was chosen"; exit 1; }
# The name field has the focus with the name selected up to its extension.
xdotool type --delay 30 "harbour"
xdotool key Return
xdotool key --clearmodifiers ctrl+q
# The full-size render runs under "Saving...".
for shot in 1 2 3; do
    sleep 2
    import -window root "$shots/save_and_quit-saving-$shot.png"
done
# Keys pressed under the modal render wait for it, and X may drop one: press again, as
# the quit-key test does, until the program has gone.
for _ in $(seq 1 60); do
    for _ in $(seq 1 8); do
        kill -0 "$pid" 2>/dev/null || break 2
        sleep 0.5
    done
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key --clearmodifiers ctrl+q
done
if kill -0 "$pid" 2>/dev/null; then
    import -window root "$shots/save_and_quit-stuck.png"
    echo "still running after the save and Ctrl+Q"
    exit 1
fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
saved="$HOME/harbour.jpg"
[ -f "$saved" ] || { echo "no harbour.jpg beside the photo: $(ls "$HOME")"; exit 1; }
size="$(identify -format '%wx%h' "$saved")"
[ "$size" = "2400x1600" ] || { echo "the saved painting is $size, not the photo's 2400x1600"; exit 1; }
echo "saved $size under the typed name and quit after the write"
