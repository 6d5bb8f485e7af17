#!/usr/bin/env bash
# Saves a preset through the keyboard and rolls it with the dice:
#   1. started with a photo, Ctrl+Shift+S drops the "Save Preset" sheet (screenshot);
#   2. a name and Return write "<name>.pre", a "VER3" container with a JPEG thumbnail;
#   3. started again beside an archive whose "Layer_Presets" group holds that preset, the
#      dice changes the painting (screenshots before and after).
# Arguments: the program, the archive packer, the manifest the build packs and the folder
# the screenshots are kept in.
set -u
source "$(dirname "$0")/own_display.sh"
app="$1"; packer="$2"; manifest="$3"; shots="$4"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
for tool in xdotool import convert od; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
mkdir -p "$shots"
pid=""
source "$(dirname "$0")/photo_window.sh"

start_with_photo "$app"
wait_for_finished_painting "$HOME/before.png" || exit 1
eval "$(xdotool getwindowgeometry --shell "$win")"
sheet="400x125+$(( X + WIDTH / 2 - 200 ))+$(( Y + menu_height ))"

dropped=""
for _ in 1 2 3; do
    press ctrl+shift+s
    for _ in $(seq 1 10); do
        sleep 0.5
        import -window root "$HOME/sheet.png"
        if awk -v d="$(difference "$HOME/before.png" "$HOME/sheet.png" "$sheet")" 'BEGIN { exit !(d > 0.02) }'; then
            dropped=yes; break 2
        fi
    done
done
cp "$HOME/sheet.png" "$shots/save-preset-sheet.png"
[ -n "$dropped" ] || { echo "Ctrl+Shift+S showed no sheet at the top of the window"; exit 1; }
echo "the Save Preset sheet dropped (screenshot $shots/save-preset-sheet.png)"

sleep 1
xdotool type --delay 60 "Dusk"
press Return
preset="$HOME/.config/Quellaro Pro/EffectPresets/Dusk.pre"
for _ in $(seq 1 60); do
    [ -s "$preset" ] && break
    sleep 0.5
done
[ -s "$preset" ] || { echo "no preset written at $preset"; exit 1; }
[ "$(head -c 4 "$preset")" = "VER3" ] || { echo "the preset does not start with VER3"; exit 1; }
offset=$(od -An -t d4 -j 4 -N 4 "$preset" | tr -d ' ')
length=$(od -An -t d4 -j 8 -N 4 "$preset" | tr -d ' ')
[ $(( offset + length )) -eq "$(stat -c %s "$preset")" ] || { echo "thumbnail offset $offset and length $length do not end the file"; exit 1; }
[ "$(od -An -t x1 -j "$offset" -N 2 "$preset" | tr -d ' ')" = "ffd8" ] || { echo "no JPEG at the thumbnail offset"; exit 1; }
echo "Dusk.pre written: VER3, thumbnail of $length bytes at $offset"

kill "$pid"; wait "$pid" 2>/dev/null

# The program beside an archive that also holds the saved preset in "Layer_Presets".
copy_beside_archive_with_preset "$app" "$packer" "$manifest" "$preset" || exit 1

echo "started again beside the archive holding Dusk.pre"
start_with_photo "$copied"
wait_for_finished_painting "$HOME/painted.png" || exit 1
cp "$HOME/painted.png" "$shots/dice-before.png"
eval "$(xdotool getwindowgeometry --shell "$win")"
click_until_painting_changes $(( X + WIDTH - 43 )) $(( Y + menu_height + 16 )) "$HOME/painted.png" "$HOME/rolled.png" || exit 1
cp "$HOME/rolled.png" "$shots/dice-after.png"
[ -n "$changed" ] || { echo "the dice did not change the painting"; exit 1; }
echo "the dice changed the painting (screenshots in $shots)"
