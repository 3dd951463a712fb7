#!/usr/bin/env bash
# A start as an icon ("-iconic", the X toolkits' option for it): the main window is mapped as an
# icon, no window of the program (the splash above all) shows on the way, and the program does not
# take the focus; restored by the window manager, the window shows its doc painted, and the program
# ends as usual.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

app_exec "$SCREEN_PROGRAM" -iconic >>"$SCREEN_ARTEFACTS/program.log" 2>&1 &
APP_PID=$!

# The program's main window, mapped or not.
main_window_id() { xdotool search --pid "$APP_PID" --name ' - Trevix$' 2>/dev/null | head -1; }
iconic() {
    local id
    id="$(main_window_id)"
    [ -n "$id" ] && xprop -id "$id" WM_STATE 2>/dev/null | grep -q "window state: Iconic"
}
shown=""
started() {
    [ -n "$(app_windows)" ] && shown="$(app_windows)"
    iconic
}
expect "the main window starts as an icon" 'wait_until "$SCREEN_PATIENCE" started'
# The system object has started once the window is there; a splash would have closed by now.
expect "no window of the program showed on the way (${shown:-none})" '[ -z "$shown" ] && [ -z "$(app_windows)" ]'
id="$(main_window_id)"
active="$(xdotool getactivewindow 2>/dev/null || true)"
expect "the program did not take the focus (active ${active:-none})" '[ "${active:-0}" != "$id" ]'

# Restored by the window manager, the window becomes the active one and shows its doc.
xdotool windowactivate "$id" 2>/dev/null || xdotool windowmap "$id"
expect "the window comes up again" 'wait_until "$SCREEN_PATIENCE" "[ -n \"\$(app_main_window)\" ]"'
read -r APP_WIN _ <<<"$(app_main_window)"
"$SCREEN_JUDGE" settle /dev/null "$APP_WIN" >/dev/null
read -r APP_WIN APP_X APP_Y APP_W APP_H _ <<<"$(app_main_window)"
wait_active "$APP_WIN" "the restored window"
pic="$(shot restored)"
check painted "$pic" "$APP_X" "$APP_Y" "$APP_W" "$APP_H"
app_end "after the start as an icon"
screen_end
