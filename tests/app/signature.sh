#!/usr/bin/env bash
# The signature layer in the running application: "Signature" from the add-layer menu signs
# the painting with "Signature" in its frame; a text typed in the Type group and applied
# replaces it; in the Paint group the paint editor opens modal, a stroke drawn in it and
# applied becomes the signature; dragging a corner of the frame scales it while the pointer
# is still down. The screenshots are kept in the folder given as the second argument (when
# given).
#   signature.sh <application> [screenshot folder]
set -u
source "$(dirname "$0")/own_display.sh"
app="$1"
shots="${2:-}"
[ -z "$shots" ] || mkdir -p "$shots"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
for tool in xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
source "$(dirname "$0")/photo_window.sh"
start_parked_window "$app"

# The signature's frame, 700 x 250 at the middle of the working image, in the view.
frame="340x120+352+558"

# The add-layer button of the layers panel, then "Signature", the seventh entry.
add_layer_from_menu 336 "signature"
# Unsigned, the frame is the painting's, unchanged (0); a new layer's random colour may be
# light over the light disc, so a little ink is enough. Looked at until the layer's render
# has shown (on a loaded machine the document may rest a while before it starts).
signed=""
for _ in $(seq 1 20); do
    wait_until_still "$HOME/added.png" || exit 1
    cp "$HOME/added.png" "$HOME/signed.png"
    d="$(difference "$HOME/painted.png" "$HOME/signed.png" "$frame")"
    awk -v d="$d" 'BEGIN { exit !(d > 0.003) }' && { signed=yes; break; }
    sleep 2
done
[ -z "$shots" ] || cp "$HOME/signed.png" "$shots/signed.png"
[ -n "$signed" ] || { echo "the new layer did not sign the painting ($d)"; exit 1; }
echo "the new layer signed the painting (difference $d)"

# The Type group: the text editor, then Apply.
typed=""
for _ in $(seq 1 10); do
    xdotool mousemove 1160 640 click 1
    sleep 0.5
    press ctrl+a
    xdotool type --delay 60 "QP"
    sleep 0.5
    xdotool mousemove 1244 706 click 1
    sleep 2
    wait_until_still "$HOME/typed.png" || exit 1
    d="$(difference "$HOME/signed.png" "$HOME/typed.png" "$frame")"
    # The new layer's colour and size are random: two letters may change little of the
    # frame, so any change counts (a painting at rest gives the same pixels).
    if awk -v d="$d" 'BEGIN { exit !(d > 0.001) }'; then typed=yes; break; fi
done
[ -n "$typed" ] || { echo "the typed text did not reach the painting ($d)"; exit 1; }
[ -z "$shots" ] || cp "$HOME/typed.png" "$shots/typed.png"
echo "the typed text replaced the signature (difference $d)"

# The Paint group, then its Edit button: the editor opens over the window.
opened=""
for _ in $(seq 1 10); do
    xdotool mousemove 1220 525 click 1
    sleep 1
    xdotool mousemove 1246 679 click 1
    sleep 1.5
    shot editor
    # The editor's drawing surface: white paper in the middle of the window.
    if holds "$(stats editor "300x60+350+540")" "m > 0.95 && s < 0.05"; then opened=yes; break; fi
done
[ -n "$opened" ] || { echo "the paint editor did not open ($(stats editor "300x60+350+540"))"; exit 1; }
echo "the paint editor opened"

# A long wavy stroke across the surface, then Apply.
xdotool mousemove 220 600 mousedown 1
for x in $(seq 230 12 820); do
    y=$(( 560 + (x / 12 % 2) * 80 ))
    xdotool mousemove "$x" "$y"
    sleep 0.02
done
xdotool mouseup 1
sleep 0.5
shot drawn
holds "$(stats drawn "300x60+350+540")" "s > 0.1" || { echo "the stroke did not show in the editor"; exit 1; }
# Apply closes the editor (clicked again when a loaded machine drops the click).
editor_closed() { awk -v d="$(difference "$HOME/drawn.png" "$HOME/$1.png" "300x60+350+540")" 'BEGIN { exit !(d > 0.03) }'; }
click_until_shows 708 719 applied editor_closed || { echo "Apply left the paint editor open"; exit 1; }
wait_until_still "$HOME/painted-signature.png" || exit 1
[ -z "$shots" ] || cp "$HOME/painted-signature.png" "$shots/painted-signature.png"
d="$(difference "$HOME/typed.png" "$HOME/painted-signature.png" "$frame")"
awk -v d="$d" 'BEGIN { exit !(d > 0.001) }' || { echo "the drawn signature did not reach the painting ($d)"; exit 1; }
echo "the drawn signature replaced the typed one (difference $d)"

# A corner drag: while the pointer is still down the frame and the preview have grown. A
# loaded machine may drop the press or part of the drag: the frame is put back with the tool
# bar's reset button and the drag tried again.
followed=""
for _ in $(seq 1 5); do
    xdotool mousemove 696 680
    sleep 0.5
    xdotool mousedown 1
    sleep 0.5
    for step in $(seq 1 10); do
        xdotool mousemove $(( 696 + step * 10 )) $(( 680 + step * 4 ))
        sleep 0.15
    done
    for _ in $(seq 1 10); do
        sleep 0.5
        shot dragging
        # The corner dot sits at the pointer.
        if holds "$(stats dragging "6x6+793+717")" "m > 0.9"; then followed=yes; break; fi
    done
    xdotool mouseup 1
    [ -n "$followed" ] && break
    wait_until_still "$HOME/dropped.png" || exit 1
    xdotool mousemove 124 70 click 1
    sleep 1
    wait_until_still "$HOME/dropped.png" || exit 1
done
[ -n "$followed" ] || { echo "the corner did not follow the drag ($(stats dragging "6x6+793+717"))"; exit 1; }
d="$(difference "$HOME/painted-signature.png" "$HOME/dragging.png" "120x60+700+680")"
awk -v d="$d" 'BEGIN { exit !(d > 0.01) }' || { echo "nothing showed beyond the old frame while dragging ($d)"; exit 1; }
wait_until_still "$HOME/resized.png" || exit 1
[ -z "$shots" ] || cp "$HOME/resized.png" "$shots/resized.png"
echo "a corner drag resized the signature live"
exit 0
