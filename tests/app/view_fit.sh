#!/usr/bin/env bash
# Starts the application with a generated photo and photographs the window from its first
# frame: every frame that shows the picture shows it fitted in the document area (centred,
# a margin each side, nearly filling it), never cut off by the view's edge. Then the window
# is made smaller and larger: the picture is fitted again each time. The screenshots stay
# in QUELLARO_SHOTS when that is set.
set -u
source "$(dirname "$0")/own_display.sh"
app="$1"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
for tool in xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
export HOME="$(mktemp -d)"
quellaro_mark_tips_shown
shots="${QUELLARO_SHOTS:-$HOME/shots}"
mkdir -p "$shots"
trap 'kill "$pid" 2>/dev/null; rm -rf "$HOME"' EXIT
# A green photo: neither the grey backdrop nor the drag-here picture is green.
convert -size 600x400 xc:'#30c050' -fill '#60e080' -draw 'circle 300,200 300,120' "$HOME/photo.jpg"

# The picture's extent along the document's middle row: "left right" in document pixels,
# or nothing when no picture shows. Green pixels are the photo, near-white ones the
# painting's paper: neither the grey backdrop nor the drag-here picture is either (a new
# photo's random edge may be wide, so green alone can end well inside the painting).
extent() {
    local shot="$1" left="$2" top="$3" right="$4" bottom="$5"
    local y=$(( (top + bottom) / 2 ))
    convert "$shot" -crop "$((right - left))x1+$left+$y" +repage txt:- 2>/dev/null | awk '
        /^[0-9]/ {
            split ($1, xy, /[,:]/); x = xy[1]
            split ($2, p, /[(),]/)
            if ((p[3] > p[2] + 40 && p[3] > p[4] + 40) || (p[2] > 200 && p[3] > 200 && p[4] > 200)) { if (first == "") first = x; last = x }
        }
        END { if (first != "") print first, last }'
}

# Checks one screenshot: the picture (when shown) is centred with a margin on both sides
# and fills at least the given share of the document's width (the painting's edge taken
# off: a zoomed-in picture touches both sides, an unfitted one after enlarging fills
# little more than half).
fitted() {
    local shot="$1" share="$2"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    # The document: below the top bar and tool row (63), left of the 256-pixel right panel,
    # above the preset strip.
    local left=$X top=$(( Y + 63 )) right=$(( X + WIDTH - 256 )) bottom=$(( Y + HEIGHT - 155 ))
    local e; e="$(extent "$shot" "$left" "$top" "$right" "$bottom")"
    [ -n "$e" ] || return 2
    local l=$(( ${e% *} )) r=$(( ${e#* } )) w=$(( right - left ))
    local marginL=$l marginR=$(( w - 1 - r ))
    echo "  $shot: picture $l..$r of 0..$((w - 1))"
    [ "$marginL" -ge 2 ] && [ "$marginR" -ge 2 ] || return 1
    # The painting's rough edge reaches in by different amounts on the two sides.
    local slack=$(( w / 30 ))
    [ $(( marginL - marginR )) -le "$slack" ] && [ $(( marginR - marginL )) -le "$slack" ] || return 1
    # Above the Style Browser a 3:2 picture may be as wide as 1.5 times the height allows.
    local fit=$(( (bottom - top - 24) * 3 / 2 ))
    [ "$fit" -lt "$w" ] || fit=$w
    awk -v a="$(( r - l ))" -v w="$fit" -v s="$share" 'BEGIN { exit !(a >= s * w) }'
}

"$app" "$HOME/photo.jpg" &
pid=$!
win=""
for _ in $(seq 1 120); do
    win="$(xdotool search --name '^(Quellaro Pro|photo.jpg)$' 2>/dev/null | head -n 1)"
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "exited early"; exit 1; }
    sleep 0.1
done
[ -n "$win" ] || { echo "no window"; exit 1; }

# From the first frame until the painting has shown for a while. A single frame may catch
# the right panel's slide half drawn on a busy machine; two in a row are a shown state.
seen=0 unfitted=0
for i in $(seq -w 1 60); do
    shot="$shots/start-$i.png"
    import -window root "$shot" 2>/dev/null || continue
    fitted "$shot" 0.8
    case $? in
        0) seen=$(( seen + 1 )); unfitted=0 ;;
        1) unfitted=$(( unfitted + 1 ))
           [ "$unfitted" -lt 2 ] || { echo "frames up to $i show the picture unfitted"; exit 1; } ;;
    esac
    sleep 0.2
done
[ "$seen" -gt 0 ] || { echo "the picture never showed"; exit 1; }

for size in "1024 700" "1600 1000" "1100 660"; do
    xdotool windowsize "$win" ${size% *} ${size#* }
    ok=""
    for _ in $(seq 1 20); do
        sleep 0.5
        shot="$shots/size-${size% *}x${size#* }.png"
        import -window root "$shot" 2>/dev/null
        if fitted "$shot" 0.8; then ok=yes; break; fi
    done
    [ -n "$ok" ] || { echo "after resizing to $size the picture is not fitted"; exit 1; }
done
echo "the picture shows fitted from the first frame and after every resize"
exit 0
