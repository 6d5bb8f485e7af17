# Sourced by the window tests that open a photo: a fresh HOME holding a generated photo,
# photo.jpg (a gradient with a bright disc in the middle), removed with the application
# on exit.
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

# Screenshots and their measures, for the scripts that keep shots in $shots (may be empty).
shot() { import -window root "$HOME/$1.png"; [ -z "${shots:-}" ] || cp "$HOME/$1.png" "$shots/$1.png"; }
# mean and standard deviation of a region (WxH+X+Y) of a screenshot
stats() { convert "$HOME/$1.png" -crop "$2" -format '%[fx:mean] %[fx:standard_deviation]' info:; }
saturation() { convert "$HOME/$1.png" -crop "$2" -colorspace HSL -channel G -separate -format '%[fx:mean]' info:; }
# true when awk's condition holds for m (mean) and s (spread)
holds() { local v="$1"; awk -v m="${v% *}" -v s="${v#* }" "BEGIN { exit !($2) }"; }
