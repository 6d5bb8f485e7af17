#!/usr/bin/env bash
# The top bar's buttons in the running application: the save button opens the share menu
# in its call-out (photographed) and Escape closes it; Help > About shows the about box
# (photographed) and a click outside it takes it away; the right arrow hides the right
# panel (photographed) and the left arrow brings it back. After each, a click on the save
# button opens the menu again: the window takes clicks. The screenshots are kept in the
# folder given as the second argument (when given).
#   top_bar.sh <application> [screenshot folder]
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
start_with_photo "$app"

# A fixed window at 0, 0: the main component starts below the 24-pixel menu bar.
width=1300 height=1000
place_window "$win" 0 0 $width $height
sleep 1
wait_for_finished_painting "$HOME/start.png" || exit 1
shot start

# The share menu's call-out opens below the save button ("82, 1, left + 50, top + 30").
menu_area="240x150+10+80"
save_x=107 save_y=$(( 24 + 16 ))

# await <changed|same> <shot> <reference> <area>: shoots <shot> for up to 10 s until its
# area differs clearly from the reference's (changed) or no longer does (same); the pointer
# is nudged before each look (see nudge_pointer).
await() {
    local d
    for _ in $(seq 1 20); do
        sleep 0.5
        nudge_pointer
        shot "$2"
        d="$(difference "$HOME/$2.png" "$HOME/$3.png" "$4")"
        if [ "$1" = changed ]; then awk -v d="$d" 'BEGIN { exit !(d > 0.03) }' && return 0
        else awk -v d="$d" 'BEGIN { exit !(d <= 0.03) }' && return 0; fi
    done
    return 1
}
# click_until <changed|same> <x> <y> <shot> <reference> <area> <failure>: clicks at x, y up
# to three times (a loaded machine may drop a click) until await holds; else fails the test.
click_until() {
    for _ in 1 2 3; do
        xdotool mousemove --sync "$2" "$3" click 1
        await "$1" "$4" "$5" "$6" && return 0
    done
    echo "$7"
    exit 1
}
# open_menu <shot>, close_menu <shot>: the save button's menu, closed by Escape; the
# window before it (the document may have been fitted again meanwhile) is before_menu.
open_menu() {
    shot before_menu
    click_until changed $save_x $save_y "$1" before_menu "$menu_area" "the save button opened no menu ($1)"
}
close_menu() {
    press Escape
    await same "$1" before_menu "$menu_area" || { echo "Escape did not close the menu ($1)"; exit 1; }
}

open_menu share_menu
# The menu's entries: light text on the dark call-out.
holds "$(stats share_menu "$menu_area")" "s > 0.05" || { echo "the menu shows no entries ($(stats share_menu "$menu_area"))"; exit 1; }
close_menu menu_closed
echo "the save button's menu opens and Escape closes it"

# Help > About: the box sits half way to the right panel and to the preset strip.
about_area="300x150+$(( (width - 256) / 2 - 150 ))+$(( 24 + (height - 24 - 155) / 2 - 70 ))"
about=""
shot before_about
for _ in 1 2 3; do
    # "Help", the fourth name in the bar; the last item of its menu is the about item.
    xdotool mousemove --sync 203 12 click 1
    sleep 1
    press Up Return
    if await changed about_box before_about "$about_area"; then about=yes; break; fi
    press Escape
done
[ -n "$about" ] || { echo "Help > About showed no box"; exit 1; }
# A click outside it, in the document's grey, takes it away.
click_until same 60 $(( height - 200 )) about_gone before_about "$about_area" "a click outside the about box left it there"
open_menu menu_after_about
close_menu menu_after_about_closed
echo "the about box shows and a click outside takes it away"

# The right arrow ("parent.width - 256 - 33, 33, left + 41, top + 30") hides the panel and
# the left arrow ("parent.width - 35, 33, ...") brings it back.
panel_area="200x300+$(( width - 228 ))+400"
arrow_y=$(( 24 + 33 + 15 ))
click_until changed $(( width - 289 + 20 )) $arrow_y panel_hidden start "$panel_area" "the right arrow did not hide the panel"
sleep 1
open_menu menu_after_hiding
close_menu menu_after_hiding_closed
click_until same $(( width - 35 + 20 )) $arrow_y panel_shown start "$panel_area" "the left arrow did not bring the panel back"
echo "the right arrow hides the panel and the left arrow shows it again"
