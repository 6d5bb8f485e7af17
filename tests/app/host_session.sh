#!/usr/bin/env bash
# Host sessions end to end, the test host playing the hosts: a missing flag or a damaged
# request ends with 174 and no window; a 3/4 request with a selection paints inside it and
# shows the host's pixels outside (screenshot); Ctrl+Q shows "Quit or Apply?" and the
# program keeps running (screenshot); Ctrl+S hands back a painting of the request's size;
# its recorded parameters replay unattended to the same bytes; a Lightroom parent gets its
# JPEG back; Photos gets its JPEG and a "VER2" state file and a second run applies again; a
# host session beside an ordinary instance leaves it alone, and an ordinary launch still
# reaches the ordinary window.
set -u
source "$(dirname "$0")/own_display.sh"
app="$1"
host="$2"
shots="${3:-$PWD}"
mkdir -p "$shots"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
for tool in xdotool import convert identify cmp od; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
source "$(dirname "$0")/photo_window.sh"
pid=""
hostpid=""
trap 'kill $pid $hostpid 2>/dev/null; rm -rf "$HOME"' EXIT
exchange="$HOME/.config/TeskLabCommon"
fail() { echo "$1"; import -window root "$shots/host_session-failure.png" 2>/dev/null; exit 1; }

# start_host <log> <args...>: the test host in the background; sets hostpid and, once it has
# started the application, pid.
start_host() {
    local log="$1"; shift
    "$host" --app "$app" "$@" > "$log" 2>&1 &
    hostpid=$!
    pid=""
    for _ in $(seq 1 100); do
        pid="$(sed -n 's/^started //p' "$log")"
        [ -n "$pid" ] && return 0
        sleep 0.1
    done
    fail "the test host did not start the application: $(cat "$log")"
}

# wait_window <name pattern>: sets win once the application's window is up.
wait_window() {
    win=""
    for _ in $(seq 1 120); do
        win="$(xdotool search --name "$1" 2>/dev/null | head -n 1)"
        [ -n "$win" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "the application ended early; the host's log: $(tail -c 4000 "$HOME/host.log")"
        sleep 0.5
    done
    fail "no window named $1"
}

# wait_host <expected status>: the test host has ended, content.
wait_host() {
    for _ in $(seq 1 240); do
        kill -0 "$hostpid" 2>/dev/null || break
        sleep 0.5
    done
    wait "$hostpid" || fail "the test host failed: $(cat "$HOME/host.log")"
    hostpid=""
}

# apply_and_wait: Ctrl+S (again, since X may drop a key pressed under the modal render)
# until the application has gone, then wait_host.
apply_and_wait() {
    for _ in $(seq 1 60); do
        kill -0 "$pid" 2>/dev/null || break
        press ctrl+s
        sleep 2
    done
    wait_host
}

press() {
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key --clearmodifiers "$1"
}

# 1. No flag, or half a request: 174 before any window.
"$host" --app "$app" --no-flag --expect-status 174 --timeout 60 > "$HOME/host.log" 2>&1 || fail "no flag: $(cat "$HOME/host.log")"
"$host" --app "$app" --damaged --expect-status 174 --timeout 60 > "$HOME/host.log" 2>&1 || fail "damaged: $(cat "$HOME/host.log")"

# 2. A 3/4 request of the photo with a selection in its middle: painted inside, the host's
# pixels outside. Ctrl+Q shows the sheet and the program stays.
start_host "$HOME/host.log" --size 600x400 --planes 4 --mask 150,100,450,300 --image "$HOME/photo.jpg" --expect-status -2 --timeout 400
wait_window '^Quellaro Pro$'
# Strokes over the bright disc at the centre, inside the selection.
painted=""
for _ in $(seq 1 180); do
    import -window root "$shots/host_session-selection.png"
    document_stats "$shots/host_session-selection.png"
    if awk -v m="$mean" -v s="$spread" 'BEGIN { exit !(m > 0.6 && s > 0.002) }'; then painted=yes; break; fi
    sleep 1
done
[ -n "$painted" ] || fail "no painting inside the selection (mean $mean, spread $spread)"
wait_until_still "$shots/host_session-selection.png" || fail "the painting never came to rest"
press ctrl+q
sleep 3
import -window root "$shots/host_session-quit-or-apply.png"
kill -0 "$pid" 2>/dev/null || fail "Ctrl+Q ended the host session"
kill "$pid"
wait_host

# 3. A 3/3 request with padded rows, applied by Ctrl+S: a result of the request's size.
rm -f "$exchange/.TeskActionData.dat"
start_host "$HOME/host.log" --size 3x3 --planes 3 --padding 2 --expect-status 0 --timeout 300 \
    --result-pixels "$HOME/painted.raw" --result-action "$HOME/action.xml"
wait_window '^Quellaro Pro$'
sleep 3
apply_and_wait
[ "$(stat -c %s "$HOME/painted.raw")" -eq 33 ] || fail "the painting has $(stat -c %s "$HOME/painted.raw") bytes, not 3 x 11"
grep -q EffectName "$HOME/action.xml" || fail "no recorded parameters came back"

# 4. The recorded parameters replay unattended to the same picture; the flag says 32 and
# both the flag and the action file stay for the host.
"$host" --app "$app" --size 3x3 --planes 3 --padding 2 --action "$HOME/action.xml" --expect-status 0 --timeout 300 \
    --result-pixels "$HOME/replayed.raw" > "$HOME/host.log" 2>&1 || fail "replay: $(cat "$HOME/host.log")"
cmp -s "$HOME/painted.raw" "$HOME/replayed.raw" || fail "the replay painted another picture"
[ "$(od -An -tx1 "$exchange/.TeskData.dat" | tr -d ' \n')" = "20000000" ] || fail "result flag $(od -An -tx1 "$exchange/.TeskData.dat")"
[ -f "$exchange/.TeskActionData.dat" ] || fail "the action file went"

# 5. A parent named like Lightroom gets its JPEG back, painted.
ln -s "$(readlink -f "$host")" "$HOME/com.adobe.lightroom.test"
cp "$HOME/photo.jpg" "$HOME/lr.jpg"
host_real="$host"
host="$HOME/com.adobe.lightroom.test"
start_host "$HOME/host.log" --file "$HOME/lr.jpg" --expect-status 0 --timeout 300
host="$host_real"
wait_window '^lr.jpg$'
wait_for_painting "$HOME/lr-shot.png" || fail "Lightroom's photo was not painted"
apply_and_wait
[ "$(identify -format '%m %wx%h' "$HOME/lr.jpg")" = "JPEG 600x400" ] || fail "Lightroom got $(identify -format '%m %wx%h' "$HOME/lr.jpg")"
cmp -s "$HOME/photo.jpg" "$HOME/lr.jpg" && fail "Lightroom got its photo back unpainted"

# 6. Photos: the JPEG and a "VER2" state file; a second run applies again.
photos="$HOME/Container/PhotosPlugin"
mkdir -p "$photos"
cp "$HOME/photo.jpg" "$photos/x.jpg"
: > "$photos/x.photosData"
for run in 1 2; do
    start_host "$HOME/host.log" --file "$photos/x.jpg" --file "$photos/x.photosData" --expect-status 0 --timeout 300
    wait_window '^x.jpg$'
    wait_for_painting "$HOME/photos-shot.png" || fail "Photos' photo was not painted (run $run)"
    sleep 2
    apply_and_wait
    [ "$(identify -format '%m' "$photos/x.jpg")" = "JPEG" ] || fail "Photos got no JPEG"
    [ "$(head -c 4 "$photos/x.photosData")" = "VER2" ] || fail "no VER2 state file (run $run)"
done

# 7. Beside an ordinary instance: the host session has its own window and leaves the
# ordinary one alone; a later ordinary launch still reaches the ordinary window.
"$app" "$HOME/photo.jpg" &
ordinary=$!
trap 'kill $pid $hostpid $ordinary 2>/dev/null; rm -rf "$HOME"' EXIT
pid=$ordinary
wait_window '^photo.jpg$'
ordinary_win="$win"
start_host "$HOME/host.log" --size 3x3 --expect-status 0 --timeout 300
wait_window '^Quellaro Pro$'
apply_and_wait
kill -0 "$ordinary" 2>/dev/null || fail "the ordinary instance went with the host session"
cp "$HOME/photo.jpg" "$HOME/second.jpg"
timeout 60 "$app" "$HOME/second.jpg" || fail "the ordinary launch did not hand over"
pid=$ordinary
win="$ordinary_win"
for _ in $(seq 1 60); do
    [ -n "$(xdotool search --name '^second.jpg$' 2>/dev/null)" ] && break
    sleep 0.5
done
[ -n "$(xdotool search --name '^second.jpg$' 2>/dev/null)" ] || fail "the ordinary window did not open the second photo"
echo "host sessions: all steps passed"
exit 0
