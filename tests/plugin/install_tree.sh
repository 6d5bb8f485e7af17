#!/usr/bin/env bash
# Installs the build into a temporary prefix: the program, its archive and the plug-in's
# bundle land in their places; the installed bundle runs the filter through the stand-in
# application, and the installed program opens and paints a photo.
#   install_tree.sh <cmake> <build folder> <test host> <fake application> <open-photo test>
set -u
cmake="$1"; build="$2"; host="$3"; fake="$4"; open_photo="$5"
prefix="$(mktemp -d)"; trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; fail "install"; }
bundle="$prefix/share/quellaro-pro/PlugIns/QuellaroPlugin.plugin"
[ -x "$prefix/bin/Quellaro Pro" ] || fail "no bin/Quellaro Pro"
[ -f "$prefix/share/quellaro-pro/MirvaleQuellaro.bin" ] || fail "no archive"
[ -f "$bundle/Contents/Linux/QuellaroPlugin.so" ] || fail "no plug-in library in the bundle"
grep -q "<string>com.tesklab.QuellaroPro.Plugin</string>" "$bundle/Contents/Info.plist" || fail "the bundle's Info.plist"

export HOME="$prefix/home"; mkdir -p "$HOME"
convert -size 16x12 xc:'#336699' "$prefix/in.png" || fail "no test image"
DISPLAY= QUELLARO_PLUGIN_APPLICATION="$fake" "$host" --plugin "$bundle" --image "$prefix/in.png" --output "$prefix/out.png" \
    || fail "the installed bundle did not run the filter"

"$open_photo" "$prefix/bin/Quellaro Pro" || fail "the installed program did not open a photo"
echo "installed: program, archive and bundle; both run"
