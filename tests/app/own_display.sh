# Sourced by the window tests: other tests open windows on the shared display, so a test
# that photographs its window or types into it runs again on a display of its own.
if [ -z "${QUELLARO_OWN_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    export QUELLARO_OWN_DISPLAY=1
    exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$@"
fi

# On a fresh HOME the start-up tips open over the window, modal: a script that drives the
# window marks them as shown, after pointing HOME at its own folder.
quellaro_mark_tips_shown()
{
    local folder="$HOME/.config/Quellaro Pro"
    mkdir -p "$folder"
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '' '<PROPERTIES>' \
        '  <VALUE name="SxInfoWizardControllerShouldOpen_quellaroStartupTips" val="0"/>' \
        '</PROPERTIES>' > "$folder/Quellaro Pro.plist"
}

# place_window <window> <x> <y> <width> <height>: moves and sizes the window, and waits
# until the server reports it there: a window found by its name may not be mapped yet,
# and the application may still be giving it its own first bounds, which would undo a
# single request. Exits the test when the window never takes the place.
place_window()
{
    local X Y WIDTH HEIGHT SCREEN WINDOW
    for _ in $(seq 1 60); do
        xdotool windowmove "$1" "$2" "$3" 2>/dev/null
        xdotool windowsize "$1" "$4" "$5" 2>/dev/null
        sleep 0.5
        eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
        if [ "${X:-}" = "$2" ] && [ "${Y:-}" = "$3" ] && [ "${WIDTH:-}" = "$4" ] && [ "${HEIGHT:-}" = "$5" ]; then
            # Asked again a moment later: a late first layout would show here.
            sleep 0.5
            eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
            [ "$X $Y $WIDTH $HEIGHT" = "$2 $3 $4 $5" ] && return 0
        fi
    done
    echo "the window did not take the place $4 x $5 at $2, $3 (it is ${WIDTH:-?} x ${HEIGHT:-?} at ${X:-?}, ${Y:-?})"
    exit 1
}

# nudge_pointer: moves the pointer a pixel and back. On a starved display server the window's
# last repaint can stay unshown until the next input event (seen: the tool row 30 s stale,
# put right by a one-pixel move), so the scripts that wait for the window to show something
# nudge before they look. Not for use while a button is held.
nudge_pointer()
{
    xdotool mousemove_relative -- 1 0 2>/dev/null
    xdotool mousemove_relative -- -1 0 2>/dev/null
}
