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
xdotool windowmove "$win" 0 0
xdotool windowsize "$win" $width $height
sleep 1
wait_for_finished_painting "$HOME/start.png" || exit 1
shot start

# The share menu's call-out opens below the save button ("82, 1, left + 50, top + 30").
menu_area="240x150+10+80"
save_x=107 save_y=$(( 24 + 16 ))
# changed <shot> <reference> <area>: the area differs clearly between the two.
changed() { awk -v d="$(difference "$HOME/$1.png" "$HOME/$2.png" "$3")" 'BEGIN { exit !(d > 0.03) }'; }

# open_menu <shot>: clicks the save button until the menu shows (a loaded machine may drop
# a click); fails the test when it never does. The window as it was before is kept in
# before_menu (the document may have been fitted again meanwhile).
open_menu() {
    shot before_menu
    for _ in 1 2 3; do
        xdotool mousemove --sync $save_x $save_y click 1
        for _ in $(seq 1 20); do
            sleep 0.5
            shot "$1"
            changed "$1" before_menu "$menu_area" && return 0
        done
    done
    echo "the save button opened no menu ($1)"
    exit 1
}
# close_menu_with_escape <shot>
close_menu_with_escape() {
    press Escape
    for _ in $(seq 1 20); do
        sleep 0.5
        shot "$1"
        changed "$1" before_menu "$menu_area" || return 0
    done
    echo "Escape did not close the menu ($1)"
    exit 1
}

open_menu share_menu
# The menu's entries: light text on the dark call-out.
holds "$(stats share_menu "$menu_area")" "s > 0.05" || { echo "the menu shows no entries ($(stats share_menu "$menu_area"))"; exit 1; }
close_menu_with_escape menu_closed
echo "the save button's menu opens and Escape closes it"

# Help > About: the box sits half way to the right panel and to the preset strip.
about_area="300x150+$(( (width - 256) / 2 - 150 ))+$(( 24 + (height - 24 - 155) / 2 - 70 ))"
about=""
shot before_about
for _ in 1 2 3; do
    # "Help", the fourth name in the bar.
    xdotool mousemove --sync 203 12 click 1
    sleep 1
    # The last item of the open menu is the about item.
    press Up Return
    for _ in $(seq 1 20); do
        sleep 0.5
        shot about_box
        if changed about_box before_about "$about_area"; then about=yes; break; fi
    done
    [ -n "$about" ] && break
    press Escape
done
[ -n "$about" ] || { echo "Help > About showed no box"; exit 1; }
# A click outside it, in the document's grey, takes it away.
xdotool mousemove --sync 60 $(( height - 200 )) click 1
gone=""
for _ in $(seq 1 20); do
    sleep 0.5
    shot about_gone
    if ! changed about_gone before_about "$about_area"; then gone=yes; break; fi
done
[ -n "$gone" ] || { echo "a click outside the about box left it there"; exit 1; }
open_menu menu_after_about
close_menu_with_escape menu_after_about_closed
echo "the about box shows and a click outside takes it away"

# The right arrow ("parent.width - 256 - 33, 33, left + 41, top + 30") hides the panel.
panel_area="200x300+$(( width - 228 ))+400"
hidden=""
for _ in 1 2 3; do
    xdotool mousemove --sync $(( width - 289 + 20 )) $(( 24 + 33 + 15 )) click 1
    for _ in $(seq 1 20); do
        sleep 0.5
        shot panel_hidden
        if changed panel_hidden start "$panel_area"; then hidden=yes; break; fi
    done
    [ -n "$hidden" ] && break
done
[ -n "$hidden" ] || { echo "the right arrow did not hide the panel"; exit 1; }
sleep 1
open_menu menu_after_hiding
close_menu_with_escape menu_after_hiding_closed
# The left arrow ("parent.width - 35, 33, ...") brings it back.
back=""
for _ in 1 2 3; do
    xdotool mousemove --sync $(( width - 35 + 20 )) $(( 24 + 33 + 15 )) click 1
    for _ in $(seq 1 20); do
        sleep 0.5
        shot panel_shown
        if ! changed panel_shown start "$panel_area"; then back=yes; break; fi
    done
    [ -n "$back" ] && break
done
[ -n "$back" ] || { echo "the left arrow did not bring the panel back"; exit 1; }
echo "the right arrow hides the panel and the left arrow shows it again"
