#!/usr/bin/env bash
# The maker's news and pushed notification in the running application, at a loopback
# server: with the server addresses and a save count of 6 set, opening a photo asks for the
# news list, its two items and their pictures, and for the notification and its picture;
# the bell and the notification are kept as screenshots in the folder given as the second
# argument (when given).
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
# every request path goes to requests.log. It ends by itself after two minutes.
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
threading.Timer(120, s.shutdown).start()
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
    '  <VALUE name="currentSaveCount_v2" val="6"/>' \
    '</PROPERTIES>' > "$HOME/.config/Quellaro Pro/Quellaro Pro.plist"

start_with_photo "$app"
xdotool windowmove "$win" 0 0
xdotool windowsize "$win" 1300 1000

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
