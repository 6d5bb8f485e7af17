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
