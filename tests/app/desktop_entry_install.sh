#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the desktop's view of it: the entry
# validates and starts the installed program, the project type is known by its extension and
# lists the program, and each theme icon decodes at its size.
#   desktop_entry_install.sh <cmake> <build folder>
set -u
cmake="$1"; build="$2"
prefix="$(mktemp -d)"; trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; fail "install"; }
entry="$prefix/share/applications/com.tesklab.QuellaroProMac.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "the entry does not validate"
exec_line="$(grep '^Exec=' "$entry")"
[ "$exec_line" = "Exec=\"$prefix/bin/Quellaro Pro\" %F" ] || fail "the entry starts: $exec_line"
grep -qx 'StartupWMClass=Quellaro Pro' "$entry" || fail "no StartupWMClass"

# The install ran without DESTDIR, so the type cache of the prefix is built.
[ -f "$prefix/share/mime/mime.cache" ] || fail "no type cache"
export XDG_DATA_HOME="$prefix/share" XDG_DATA_DIRS=/usr/share HOME="$prefix/home"
mkdir -p "$HOME"
# Projects start "VER3" like presets: the extension alone names the type.
printf "VER3" >"$prefix/a.qzpr"
type="$(gio info -a standard::content-type "$prefix/a.qzpr" | sed -n 's/^ *standard::content-type: //p')"
[ "$type" = "application/x-quellaro-project" ] || fail "a.qzpr is typed '$type'"
gio mime application/x-quellaro-project | grep -q "com.tesklab.QuellaroProMac.desktop" || fail "gio mime does not list the program"

for side in 16 24 32 48 64 128 256 512; do
    icon="$prefix/share/icons/hicolor/${side}x${side}/apps/com.tesklab.QuellaroProMac.png"
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${side}x${side}" ] || fail "icon $side does not decode at its size"
done
echo "desktop entry, project type and icons installed and working"
