#!/usr/bin/env bash
# The test host loads the plug-in's bundle and runs the filter through the stand-in
# application: the painting comes back (inverted) with its recorded text; a second run
# replays that text; an application that quits without a result cancels the run and leaves
# the image as it was. On a display, the progress window and its cancel question are
# photographed, and "Yes" ends the hanging application.
#   test_host_round_trip.sh <test host> <bundle> <fake application> <close-window tool> <screenshots>
set -u
host="$1"; bundle="$2"; fake="$3"; close_window="$4"; shots="$5"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
export HOME="$work/home"; mkdir -p "$HOME"
export QUELLARO_PLUGIN_APPLICATION="$fake"
unset QUELLARO_FAKE_APP_MODE APP_SANDBOX_CONTAINER_ID
fail() { echo "FAILED: $*"; exit 1; }
same_pixels() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

convert -size 64x48 gradient:'#d02040'-'#2060c0' -depth 8 "$work/in.png" || fail "no test image"
convert "$work/in.png" -channel RGB -negate "$work/negated.png"

echo "apply"
QUELLARO_FAKE_APP_TEXT='<settings stroke="7"/>' \
    "$host" --plugin "$bundle" --image "$work/in.png" --output "$work/out.png" --planes 4 --record "$work/rec.txt" \
    || fail "the filter did not run"
same_pixels "$work/out.png" "$work/negated.png" || fail "the painting is not the inverted photo"
[ "$(cat "$work/rec.txt")" = '<settings stroke="7"/>' ] || fail "recorded: $(cat "$work/rec.txt" 2>/dev/null)"

echo "replay"
QUELLARO_FAKE_APP_TEXT='<settings stroke="8"/>' \
    "$host" --plugin "$bundle" --image "$work/in.png" --output "$work/replayed.png" --descriptor "$work/rec.txt" \
    --record "$work/rec2.txt" || fail "the replay did not run"
same_pixels "$work/replayed.png" "$work/out.png" || fail "the replay painted something else"
[ "$(cat "$HOME/.config/TeskLabCommon/.TeskActionData.dat")" = '<settings stroke="7"/>' ] || fail "the replayed text did not reach the application"
[ "$(cat "$work/rec2.txt")" = '<settings stroke="8"/>' ] || fail "the replay recorded: $(cat "$work/rec2.txt" 2>/dev/null)"

echo "quit without a result"
QUELLARO_FAKE_APP_MODE=quit "$host" --plugin "$bundle" --image "$work/in.png" --output "$work/quit.png"
status=$?
[ "$status" -eq 2 ] || fail "quitting ended with $status, not cancelled"
same_pixels "$work/quit.png" "$work/in.png" || fail "the image changed"
leftovers="$(ls -A "$HOME/.config/TeskLabCommon")"
[ "$leftovers" = ".TeskActionData.dat" ] || fail "left in the exchange folder: $leftovers"

if [ -z "${DISPLAY:-}" ]; then
    echo "no display: the progress window is not photographed"
    exit 0
fi
echo "cancel on the display"
mkdir -p "$shots"
QUELLARO_FAKE_APP_MODE=hang QUELLARO_FAKE_APP_LOG="$work/fake.log" "$host" --plugin "$bundle" --image "$work/in.png" --output "$work/cancelled.png" &
host_pid=$!
window="$(xdotool search --sync --limit 1 --name '^Quellaro Pro$')" || fail "no progress window"
# Past the 2-second mark after the launch: an earlier cancel also says the application failed.
sleep 3
import -window "$window" "$shots/progress_window.png" || fail "no screenshot of the progress window"
"$close_window" "$window" || fail "the close button could not be clicked"
question="$(xdotool search --sync --limit 1 --name '^Are You Sure You Want To Quit\?$')" || fail "no cancel question"
sleep 0.5
import -window "$question" "$shots/cancel_question.png" || fail "no screenshot of the question"
xdotool windowfocus --sync "$question" && xdotool key Return
wait "$host_pid"
status=$?
[ "$status" -eq 2 ] || fail "cancelling ended with $status"
same_pixels "$work/cancelled.png" "$work/in.png" || fail "the cancelled run changed the image"
child="$(cut -d' ' -f1 "$work/fake.log")"
[ -n "$child" ] || fail "the application did not start"
kill -0 "$child" 2>/dev/null && fail "the application still runs"
echo "the filter ran, replayed, cancelled, and the window asked first"
exit 0
