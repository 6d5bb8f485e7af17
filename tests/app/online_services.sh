#!/usr/bin/env bash
# The maker's news and pushed notification in the running application, at a loopback
# server: with the server addresses and a save count of 6 set, opening a photo asks for the
# news list, its two items and their pictures, and for the notification and its picture;
# the bell shows the badge, a click outside closes the notification and the bell's popover
# clears the badge; the share menu's "Newsletter Sign-Up" then sends the address typed in its sheet to the
# newsletter server. The bell and the notification, the menu and the sheet are kept as
# screenshots in the folder given as the second argument (when given).
#   online_services.sh <application> [screenshot folder]
set -u
source "$(dirname "$0")/own_display.sh"
app="$1"
shots="${2:-}"
[ -z "$shots" ] || mkdir -p "$shots"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 1; }
for tool in xdotool import convert python3; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
source "$(dirname "$0")/photo_window.sh"
trap 'kill "$pid" "$server" 2>/dev/null; rm -rf "$HOME"' EXIT

# The server: files below srv on 127.0.0.1 at a port the kernel picks, which it prints;
# every request path goes to requests.log. It ends by itself after five minutes.
srv="$HOME/srv"
mkdir -p "$srv/news_inapp" "$srv/n" "$srv/notify"
python3 -c '
import http.server, os, sys, threading
os.chdir(sys.argv[1])
class H(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *a):
        with open(sys.argv[2], "a") as f: f.write(self.path + "\n")
s = http.server.HTTPServer(("127.0.0.1", 0), H)
print(s.server_address[1], flush=True)
threading.Timer(300, s.shutdown).start()
s.serve_forever()
' "$srv" "$HOME/requests.log" > "$HOME/port" &
server=$!
for _ in $(seq 1 50); do [ -s "$HOME/port" ] && break; sleep 0.2; done
port="$(cat "$HOME/port")"
[ -n "$port" ] || { echo "the server did not start"; exit 1; }
base="http://127.0.0.1:$port"

convert -size 375x127 xc:'#3060c0' "$srv/n/1.png"
convert -size 375x127 xc:'#c06030' "$srv/n/2.png"
convert -size 400x200 xc:'#30c060' "$srv/notify/offer.png"
item() {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist><dict><key>newsID</key><string>%s</string><key>imageURL</key><string>%s</string><key>navigateToURL</key><string>https://tesklab.example/%s</string></dict></plist>\n' "$1" "$base/n/$1.png" "$1" > "$srv/n/$1.xml"
}
item 1; item 2
printf '%s\n' "$base/n/1.xml" "$base/n/2.xml" > "$srv/news_inapp/desktop.newslist"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist><dict><key>notificationID</key><string>offer-1</string><key>imageURL</key><string>%s</string><key>navigateToURL</key><string>https://tesklab.example/offer</string></dict></plist>\n' \
    "$base/notify/offer.png" > "$srv/notify/MacOS.teskNotification"

printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '' '<PROPERTIES>' \
    '  <VALUE name="SxInfoWizardControllerShouldOpen_quellaroStartupTips" val="0"/>' \
    "  <VALUE name=\"newsServerURL\" val=\"$base\"/>" \
    "  <VALUE name=\"notificationServerURL\" val=\"$base\"/>" \
    "  <VALUE name=\"newsletterServerURL\" val=\"$base\"/>" \
    '  <VALUE name="currentSaveCount_v2" val="6"/>' \
    '</PROPERTIES>' > "$HOME/.config/Quellaro Pro/Quellaro Pro.plist"

start_with_photo "$app"
place_window "$win" 0 0 1300 1000

asked() { grep -qx "$1" "$HOME/requests.log" 2>/dev/null; }
for _ in $(seq 1 120); do
    asked /notify/offer.png && asked /n/1.png && asked /n/2.png && break
    sleep 0.5
done
for path in /news_inapp/desktop.newslist /n/1.xml /n/2.xml /n/1.png /n/2.png /notify/MacOS.teskNotification /notify/offer.png; do
    asked "$path" || { echo "never asked for $path"; cat "$HOME/requests.log" 2>/dev/null; exit 1; }
done
sleep 2
import -window root "$HOME/bell_and_notification.png"
[ -z "$shots" ] || cp "$HOME/bell_and_notification.png" "$shots/"
[ -f "$HOME/.config/Quellaro Pro/News/1.newsObject" ] || { echo "item 1 was not cached"; exit 1; }
[ -f "$HOME/.config/Quellaro Pro/News/2.newsObject" ] || { echo "item 2 was not cached"; exit 1; }
echo "news and notification asked and cached"

# red <screenshot> <area>: the area is mostly red (the bell's badge); green likewise (the
# notification's picture).
red() { convert "$HOME/$1.png" -crop "$2" -format '%[fx:mean.r > 0.6 && mean.g < 0.4]' info: | grep -qx 1; }
green() { convert "$HOME/$1.png" -crop "$2" -format '%[fx:mean.g > 0.6 && mean.r < 0.4]' info: | grep -qx 1; }
# The notification sits below the products button; shown before the window took its size
# it may sit further left: the picture is looked for where both places overlap.
badge="8x8+1104+42" picture="200x100+785+150"
shown=""
for _ in $(seq 1 40); do
    shot notification
    red notification "$badge" && green notification "$picture" && { shown=yes; break; }
    sleep 0.5
done
[ -n "$shown" ] || { echo "no badge over the bell or no notification below the products button"; exit 1; }
echo "the bell shows its badge and the notification its picture"

# A click outside the notification (on the document's grey) closes it.
closed=""
for _ in $(seq 1 5); do
    xdotool mousemove --sync 12 500 click 1
    sleep 1
    shot notification_closed
    green notification_closed "$picture" || { closed=yes; break; }
done
[ -n "$closed" ] || { echo "a click outside left the notification open"; exit 1; }
echo "a click outside closed the notification"

# The bell's popover lists the news, the highest number first (item 2's orange picture over
# item 1's blue one); once it has closed (a click outside) the badge is gone.
blue() { convert "$HOME/$1.png" -crop "$2" -format '%[fx:mean.b > 0.6 && mean.r < 0.4]' info: | grep -qx 1; }
listed=""
for _ in $(seq 1 5); do
    xdotool mousemove --sync 1090 40 click 1
    sleep 1.5
    shot news_popover
    blue news_popover "200x60+1000+250" && { listed=yes; break; }
done
[ -n "$listed" ] || { echo "the bell opened no news popover"; exit 1; }
cleared=""
for _ in $(seq 1 5); do
    xdotool mousemove --sync 12 500 click 1
    sleep 1
    shot news_closed
    blue news_closed "200x60+1000+250" || red news_closed "$badge" || { cleared=yes; break; }
done
[ -n "$cleared" ] || { echo "the closed news popover left the badge"; exit 1; }
echo "the bell's popover cleared the badge"
wait_for_finished_painting "$HOME/painted.png" || exit 1

# The save button's share menu (its call-out below the button), then "Newsletter Sign-Up", the fourth entry; the sheet takes the
# typed address and Return sends it.
menu_area="240x150+10+80"
shot before_menu
menu=""
for _ in $(seq 1 5); do
    xdotool mousemove --sync 107 40 click 1
    sleep 1.5
    shot share_menu
    if awk -v d="$(difference "$HOME/before_menu.png" "$HOME/share_menu.png" "$menu_area")" 'BEGIN { exit !(d > 0.03) }'; then menu=yes; break; fi
    shot before_menu
done
[ -n "$menu" ] || { echo "the save button opened no menu"; exit 1; }
address="reader@example.org"
sent=""
for _ in $(seq 1 3); do
    xdotool mousemove --sync 160 275 click 1
    sleep 2
    shot signup_sheet
    xdotool type --delay 60 "$address"
    xdotool key Return
    for _ in $(seq 1 20); do
        grep -q "^/style/js/newsletterparams.php?" "$HOME/requests.log" 2>/dev/null && { sent=yes; break 2; }
        sleep 0.5
    done
done
[ -n "$sent" ] || { echo "no sign-up reached the server"; cat "$HOME/requests.log"; exit 1; }
request="$(grep "^/style/js/newsletterparams.php?" "$HOME/requests.log" | head -n 1)"
[ "$request" = "/style/js/newsletterparams.php?email=reader%40example.org&message=InApp%20Email%20Signup%3AQuellaro%20Pro" ] \
    || { echo "the sign-up asked $request"; exit 1; }
echo "the share menu's sign-up reached the server"
