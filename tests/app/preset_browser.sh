#!/usr/bin/env bash
# The Style Browser at the bottom of the window:
#   1. started with a photo, the browser slides in; a preset saved with Ctrl+Shift+S shows
#      up in it as a thumbnail (screenshot);
#   2. started again beside an archive whose "Layer_Presets" group holds that preset, the
#      dice changes the painting, and a click on the preset's thumbnail changes it again
#      (screenshots).
# Arguments: the program, the archive packer, the manifest the build packs and the folder
# the screenshots are kept in.
set -u
source "$(dirname "$0")/own_display.sh"
app="$1"; packer="$2"; manifest="$3"; shots="$4"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
for tool in xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
mkdir -p "$shots"
pid=""
source "$(dirname "$0")/photo_window.sh"
# The browser's thumbnail row (the bottom 155 pixels but its 28-pixel header) and the
# middle of its first thumbnail (the strip holds the factory presets, so it starts at the
# left; the preset saved here sorts first).
strip_area() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    echo "$(( WIDTH - 20 ))x120+$(( X + 10 ))+$(( Y + HEIGHT - 125 ))"
}
first_tile_centre() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    echo "$(( X + 43 )) $(( Y + HEIGHT - 155 + 28 + 5 + 38 ))"
}
# The browser is in: its header bar (light grey) lies above the bottom 155 pixels' dark list.
browser_shown() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    local header list
    header="$(convert "$1" -crop 200x10+$(( X + 100 ))+$(( Y + HEIGHT - 150 )) -format '%[fx:mean]' info:)"
    list="$(convert "$1" -crop 200x10+$(( X + 100 ))+$(( Y + HEIGHT - 20 )) -format '%[fx:mean]' info:)"
    awk -v h="$header" -v l="$list" 'BEGIN { exit !(h > 0.45 && l < 0.4) }'
}

start_with_photo "$app"
wait_for_finished_painting "$HOME/before.png" || exit 1
shown=""
for _ in $(seq 1 20); do
    import -window root "$HOME/before.png"
    browser_shown "$HOME/before.png" && { shown=yes; break; }
    sleep 0.5
done
[ -n "$shown" ] || { echo "the Style Browser did not slide in"; exit 1; }
echo "the Style Browser slid in"

written=""
preset="$HOME/.config/Quellaro Pro/EffectPresets/00 Dusk.pre"
for _ in 1 2 3; do
    press ctrl+shift+s
    sleep 1.5
    xdotool type --delay 60 "00 Dusk"
    press Return
    for _ in $(seq 1 30); do
        [ -s "$preset" ] && { written=yes; break 2; }
        sleep 0.5
    done
    press Escape
done
[ -n "$written" ] || { echo "no preset written at $preset"; exit 1; }
tiled=""
for _ in $(seq 1 30); do
    sleep 0.5
    import -window root "$HOME/tiled.png"
    if awk -v d="$(difference "$HOME/before.png" "$HOME/tiled.png" "$(strip_area)")" 'BEGIN { exit !(d > 0.01) }'; then
        tiled=yes; break
    fi
done
cp "$HOME/tiled.png" "$shots/browser-with-preset.png"
[ -n "$tiled" ] || { echo "the saved preset did not show in the Style Browser"; exit 1; }
echo "the saved preset shows in the Style Browser (screenshot $shots/browser-with-preset.png)"
kill "$pid"; wait "$pid" 2>/dev/null

# The program beside an archive that also holds the preset in "Layer_Presets", for the dice.
copy_beside_archive_with_preset "$app" "$packer" "$manifest" "$preset" || exit 1

start_with_photo "$copied"
wait_for_finished_painting "$HOME/painted.png" || exit 1
cp "$HOME/painted.png" "$shots/browser-at-start.png"
browser_shown "$HOME/painted.png" || { echo "the Style Browser did not slide in at the second start"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$win")"
click_until_painting_changes $(( X + WIDTH - 43 )) $(( Y + menu_height + 16 )) "$HOME/painted.png" "$HOME/rolled.png" || exit 1
[ -n "$changed" ] || { echo "the dice did not change the painting"; exit 1; }

read -r tx ty <<< "$(first_tile_centre)"
click_until_painting_changes "$tx" "$ty" "$HOME/rolled.png" "$HOME/applied.png" || exit 1
cp "$HOME/applied.png" "$shots/preset-applied.png"
[ -n "$changed" ] || { echo "a click on the thumbnail did not change the painting"; exit 1; }
echo "a click on the thumbnail applied the preset (screenshots in $shots)"
