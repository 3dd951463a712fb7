#!/usr/bin/env bash
# A gate doc in the doc list as a person meets it: an item's link made a "Gate to special doc"
# through "Link Settings" (Ctrl+F2), its special doc an outside address; in the "Doc Library" the
# gate doc's row popup offers "Go to Gate-Doc", which shows the gate doc itself in the window, and
# "Go to Doc", which follows the gate: the desktop's launcher is asked for the outside address.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# The desktop's launcher: a stand-in that notes what it was asked to open.
launcherDir="$SCREEN_ARTEFACTS/launcher" launched="$SCREEN_ARTEFACTS/launched.txt"
rm -f "$launched"
mkdir -p "$launcherDir"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$launched" >"$launcherDir/xdg-open"
chmod +x "$launcherDir/xdg-open"
export PATH="$launcherDir:$PATH"
target="https://example.org/gate-target"

app_start || screen_end
empty="$(shot empty)"
itemX=$((APP_X + 300)) itemY=$((APP_Y + 200))
put $itemX $itemY "Plans"
away
read -r x y w h n <<<"$(changed_in "$empty" "$(shot item)" "$APP_X" $((APP_Y + 32)) 1000 440)"
[ "${n:-0}" -gt 20 ] || { screen_fail "no item where the canvas was clicked"; screen_end; }
click $((x + w / 2)) $((y + h / 2))
app_idle
open_and_check settings keys ctrl+F2 || screen_end
DX=$WIN_X DY=$WIN_Y DID=$WIN_ID
shot special >/dev/null
pick 130 85 Down Return
shot gate >/dev/null
# The special doc: the outside address typed into its field; "Close" makes the gate doc.
click $((DX + 190)) $((DY + 223))
typed "$target"
shot gate-target >/dev/null
click $((DX + 50)) $((DY + 276))
wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$DID "' || screen_fail "Close did not close the link settings"
wait_active "$APP_WIN" "the main window after the link settings"
window_of "the doc library" keys a || screen_end
LX=$WIN_X LY=$WIN_Y LW=$WIN_W LH=$WIN_H LID=$WIN_ID
lib="$(shot library)"
# The newest doc lies on top, lit in navy at the list's right end, where no label reaches.
rowY() {
    local y top=0 bottom=0 colour
    for ((y = LY + 40; y < LY + 200; y++)); do
        colour="$("$SCREEN_JUDGE" colour "$1" $((LX + LW - 60)) $y)"
        if [ "$colour" = "0 0 128" ]; then
            [ $top -eq 0 ] && top=$y
            bottom=$y
        elif [ $top -gt 0 ]; then
            break
        fi
    done
    [ $top -gt 0 ] && echo $(((top + bottom) / 2))
}
ROW_Y="$(rowY "$lib")"
expect "the library lights the gate doc's row on top" '[ -n "$ROW_Y" ]'
open_menu row-menu $((LX + LW / 2)) ${ROW_Y:-0} 3 || screen_end
title() { app_windows | grep "^$APP_WIN " | cut -d' ' -f7-; }
expect "the window shows the start doc ($(title))" 'grep -q "^New Doc" <<<"$(title)"'

# "Go to Gate-Doc", the popup's first entry: the library closes and the window shows the gate doc
# itself, under the item's caption it took as its title; nothing outside is opened.
click $((MENU_X + 40)) $((MENU_Y + 11))
wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$LID "' || screen_fail "Go to Gate-Doc did not close the library"
wait_until $SCREEN_PATIENCE 'grep -q "^Plans" <<<"$(title)"' || screen_fail "Go to Gate-Doc did not show the gate doc ($(title))"
shot gate-doc >/dev/null
expect "Go to Gate-Doc opened nothing outside ($(cat "$launched" 2>/dev/null))" '[ ! -s "$launched" ]'

# "Go to Doc", the second entry: the gate is followed, the launcher is asked for its special doc.
wait_active "$APP_WIN" "the main window with the gate doc"
window_of "the doc library again" keys a || screen_end
LX=$WIN_X LY=$WIN_Y LW=$WIN_W LH=$WIN_H LID=$WIN_ID
ROW_Y="$(rowY "$(shot library-again)")"
expect "the library lights the gate doc's row on top again" '[ -n "$ROW_Y" ]'
open_menu row-menu-again $((LX + LW / 2)) ${ROW_Y:-0} 3 || screen_end
click $((MENU_X + 40)) $((MENU_Y + 33))
wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$LID "' || screen_fail "Go to Doc did not close the library"
wait_until $SCREEN_PATIENCE '[ -s "$launched" ]' || screen_fail "Go to Doc on the gate doc asked no launcher"
expect "the launcher opens the gate's special doc ($(cat "$launched" 2>/dev/null))" 'grep -qx "$target" "$launched"'
shot followed >/dev/null
expect "the window keeps the gate doc ($(title))" 'grep -q "^Plans" <<<"$(title)"'
screen_end
