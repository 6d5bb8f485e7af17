# Sourced by the window tests that open a photo: a fresh HOME holding a generated photo,
# photo.jpg (a gradient with a bright disc in the middle), removed with the application
# on exit; starting the application on it and waiting until the document area shows a
# painting.
export HOME="$(mktemp -d)"
quellaro_mark_tips_shown
trap 'kill "$pid" 2>/dev/null; rm -rf "$HOME"' EXIT
convert -size 600x400 gradient:'#203080-#e0a040' -fill '#f0f0f0' -draw 'circle 300,200 300,120' "$HOME/photo.jpg"

# Starts the application ($1) with the photo and sets pid and win once its window has
# taken the photo's name; exits the test when it does not.
start_with_photo() {
    "$1" "$HOME/photo.jpg" &
    pid=$!
    win=""
    for _ in $(seq 1 120); do
        win="$(xdotool search --name '^photo.jpg$' 2>/dev/null | head -n 1)"
        [ -n "$win" ] && return 0
        kill -0 "$pid" 2>/dev/null || { echo "exited early"; exit 1; }
        sleep 0.5
    done
    echo "the window was not retitled photo.jpg"
    exit 1
}

# The window's menu bar above the main component, and the top bar and tool row inside it;
# the Style Browser along the bottom once it has slid in.
menu_height=24
bars_height=63
browser_height=155

# document_stats <screenshot>: of window win's document area (left of the 256-pixel right
# panel) sets mean and spread of a 40 x 40 block at the centre, and weave, the spread of a
# 20 x 20 block a quarter in from the top left, where the photo is a smooth gradient.
document_stats() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    local top=$(( Y + menu_height + bars_height )) height=$(( HEIGHT - menu_height - bars_height - browser_height ))
    local cx=$(( X + (WIDTH - 256) / 2 )) cy=$(( top + height / 2 )) stats
    local qx=$(( X + 30 + (WIDTH - 316) / 4 )) qy=$(( top + (height - 200) / 4 ))
    stats="$(convert "$1" -crop 40x40+$((cx - 20))+$((cy - 20)) -format '%[fx:mean] %[fx:standard_deviation]' info:)"
    mean="${stats% *}"; spread="${stats#* }"
    weave="$(convert "$1" -crop 20x20+$((qx - 10))+$((qy - 10)) -format '%[fx:standard_deviation]' info:)"
}

# wait_for_painting <screenshot>: waits until the document shows a painting: strokes and
# canvas weave over the bright disc at the centre (which the flat photo and the empty grey
# do not have: their spread there is 0; a painting of the flat disc is quiet, its stamps'
# rims unlit) and weave over the gradient (which the "Rendering..." overlay does not give).
wait_for_painting() {
    for _ in $(seq 1 180); do
        nudge_pointer
        import -window root "$1"
        document_stats "$1"
        if awk -v m="$mean" -v s="$spread" -v w="$weave" 'BEGIN { exit !(m > 0.75 && s > 0.002 && w > 0.002) }'; then return 0; fi
        sleep 1
    done
    echo "no painting in the document area (mean $mean, spread $spread, weave $weave)"
    return 1
}

# document_area: the document area of window win as a crop geometry (w x h + x + y), the
# rulers, the right panel and the preset row left out.
document_area() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    echo "$(( WIDTH - 256 - 60 ))x$(( HEIGHT - menu_height - bars_height - 200 ))+$(( X + 30 ))+$(( Y + menu_height + bars_height ))"
}

# wait_until_still <screenshot>: waits until the document area of window win stays the
# same over three looks 0.45 s apart (an interval that is no multiple of the turning
# wheel's turn), so no render is running; the last screenshot is left in the file. The
# pointer is nudged before each look (see nudge_pointer).
wait_until_still() {
    local area still=0 d next="${1%.png}-next.png"
    area="$(document_area)"
    import -window root "$1"
    for _ in $(seq 1 240); do
        sleep 0.45
        nudge_pointer
        import -window root "$next"
        d="$(convert "$1" "$next" -compose difference -composite -crop "$area" -format '%[fx:mean]' info:)"
        mv "$next" "$1"
        if awk -v d="$d" 'BEGIN { exit !(d < 0.0005) }'; then
            still=$(( still + 1 ))
            [ "$still" -ge 3 ] && return 0
        else
            still=0
        fi
    done
    echo "the document area never came to rest"
    return 1
}

# wait_for_finished_painting <screenshot>: a painting, at rest, with no overlay over it.
wait_for_finished_painting() {
    for _ in 1 2 3 4 5 6; do
        wait_for_painting "$1" || return 1
        wait_until_still "$1" || return 1
        document_stats "$1"
        awk -v m="$mean" -v w="$weave" 'BEGIN { exit !(m > 0.75 && w > 0.002) }' && return 0
    done
    echo "the painting never came to rest uncovered"
    return 1
}

# difference <a> <b> <area>: the mean difference of two screenshots inside a rectangle
# (w x h + x + y), 0 .. 1.
difference() {
    convert "$1" "$2" -compose difference -composite -crop "$3" -format '%[fx:mean]' info:
}

# press <keys>: keys pressed in window win.
press() {
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key --clearmodifiers "$@"
}

# copy_beside_archive_with_preset <program> <packer> <manifest> <preset>: copies the
# program into $HOME/bin beside an archive that also holds the preset in its
# "Layer_Presets" group (the dice's presets); sets copied to the copy.
copy_beside_archive_with_preset() {
    local bin="$HOME/bin" archive base
    mkdir -p "$bin"
    cp "$1" "$bin/"
    archive="$(basename "$(ls "$(dirname "$1")"/*.bin | head -n 1)")"
    base="$(cd "$(dirname "$3")" && pwd)"
    awk -F '\t' -v OFS='\t' -v base="$base" '/^#/ || NF != 3 { next } { if (substr($3, 1, 1) != "/") $3 = base "/" $3; print }' \
        "$3" > "$HOME/manifest.txt"
    printf 'Layer_Presets\tLayer_Presets/%s\t%s\n' "$(basename "$4")" "$4" >> "$HOME/manifest.txt"
    "$2" --masked "$HOME/manifest.txt" "$bin/$archive" >/dev/null || { echo "the archive could not be packed"; return 1; }
    copied="$bin/$(basename "$1")"
}

# click_until_painting_changes <x> <y> <before> <after>: clicks at x, y, up to three
# times, until the finished painting (screenshot in <after>) differs from <before> in the
# document area; the pointer then rests at the document's left edge, so that nothing it
# hovers covers the painting. Sets changed to yes when the painting changed.
click_until_painting_changes() {
    local area
    area="$(document_area)"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    changed=""
    for _ in 1 2 3; do
        xdotool mousemove --sync "$1" "$2" click 1
        sleep 1
        xdotool mousemove --sync $(( X + 20 )) $(( Y + HEIGHT / 2 ))
        wait_for_finished_painting "$4" || return 1
        if awk -v d="$(difference "$3" "$4" "$area")" 'BEGIN { exit !(d > 0.01) }'; then
            changed=yes
            return 0
        fi
    done
}

# Screenshots and their measures, for the scripts that keep shots in $shots (may be empty).
shot() { import -window root "$HOME/$1.png"; [ -z "${shots:-}" ] || cp "$HOME/$1.png" "$shots/$1.png"; }
# mean and standard deviation of a region (WxH+X+Y) of a screenshot
stats() { convert "$HOME/$1.png" -crop "$2" -format '%[fx:mean] %[fx:standard_deviation]' info:; }
saturation() { convert "$HOME/$1.png" -crop "$2" -colorspace HSL -channel G -separate -format '%[fx:mean]' info:; }
# true when awk's condition holds for m (mean) and s (spread)
holds() { local v="$1"; awk -v m="${v% *}" -v s="${v#* }" "BEGIN { exit !($2) }"; }

# park_style_browser <window height>: slides the Style Browser down out of the way (its arrow
# at the bottom-left corner of a window at 0, 0), so that the document and the right panel
# reach the window's bottom, as the scripts' fixed coordinates expect.
park_style_browser() {
    for _ in $(seq 1 10); do
        xdotool mousemove 20 $(( $1 - 155 + 14 )) click 1
        sleep 1
        shot parked
        # The document's grey (0x78) in place of the browser's darker list.
        holds "$(stats parked "200x10+300+$(( $1 - 30 ))")" "m > 0.4" && break
    done
    sleep 1
}

# start_parked_window <application>: the application on the photo in a fixed 1300 x 1150
# window at 0, 0 (so that the controls sit where the layer scripts look for them), the
# Style Browser slid away and the painting at rest, kept in $HOME/painted.png; exits the
# test when there is no painting.
start_parked_window() {
    start_with_photo "$1"
    place_window "$win" 0 0 1300 1150
    sleep 1
    wait_for_finished_painting "$HOME/shot.png" || exit 1
    park_style_browser 1150
    wait_until_still "$HOME/shot.png" || exit 1
    cp "$HOME/shot.png" "$HOME/painted.png"
}

# add_layer_from_menu <entry y> <what>: in a window started by start_parked_window, the
# layers panel's add-layer button, then the menu's entry at y, tried again until the panel
# shows a third row (the Canvas row moved down to about y 193); the screenshot is left in
# $HOME/added.png. Exits the test when no layer was added.
add_layer_from_menu() {
    for _ in $(seq 1 20); do
        xdotool mousemove 1202 76 click 1
        sleep 1.5
        xdotool mousemove 1202 "$1" click 1
        sleep 2
        shot added
        holds "$(stats added "120x16+1115+185")" "s > 0.1" && return 0
    done
    echo "no $2 layer was added"
    exit 1
}

# from_painting <name>: how far $HOME/<name>.png differs from $HOME/painted.png in the
# document area.
from_painting() { difference "$HOME/painted.png" "$HOME/$1.png" "$(document_area)"; }

# click_until_document <x> <y> <name> <condition on d>: clicks at x, y and looks once a
# second, clicking again after 20 s, up to five times, until the condition holds for d,
# from_painting of the screenshot <name>; d is left set.
click_until_document() {
    local x="$1" y="$2" name="$3" test="$4"
    for _ in $(seq 1 5); do
        xdotool mousemove "$x" "$y" click 1
        for _ in $(seq 1 20); do
            sleep 1
            nudge_pointer
            shot "$name"
            d="$(from_painting "$name")"
            if awk -v d="$d" "BEGIN { exit !($test) }"; then return 0; fi
        done
    done
    return 1
}

# click_until_shows <x> <y> <name> <check>: clicks at x, y and shoots <name> once a second
# until the command <check> <name> succeeds, clicking again after 10 s, up to three times
# (a loaded machine may drop a click).
click_until_shows() {
    for _ in 1 2 3; do
        xdotool mousemove "$1" "$2" click 1
        for _ in $(seq 1 10); do
            sleep 1
            shot "$3"
            "$4" "$3" && return 0
        done
    done
    return 1
}
