#!/usr/bin/env bash
# A gate doc in the doc list as a person meets it: an item's link made a "Gate to special doc"
# through "Link Settings" (Ctrl+F2), its special doc an outside address; in the "Doc Library" the
# gate doc's row popup offers "Go to Gate-Doc", which shows the gate doc itself in the window, and
# "Go to Doc", which follows the gate: the desktop's launcher is asked for the outside address.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

stand_in_launcher
target="https://example.org/gate-target"

# "A" on the canvas opens the doc library, the gate doc's row lit on top (the newest visit); a
# right click on it opens the row's popup (pictured as NAME); sets LID MENU_X MENU_Y.
row_menu() {
    local lib
    window_of "the doc library ($1)" keys a || screen_end
    LID=$WIN_ID
    lib="$(shot "library-$1")"
    lit_row "$lib" "$WIN_X" "$WIN_Y" "$WIN_W"
    expect "the library lights the gate doc's row on top ($1)" '[ $ROW_TOP -gt 0 ]'
    open_menu "$1" $((WIN_X + WIN_W / 2)) $(((ROW_TOP + ROW_BOTTOM) / 2)) 3 || screen_end
}

app_start || screen_end
item_link_settings "Plans"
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
row_menu row-menu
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
row_menu row-menu-again
click $((MENU_X + 40)) $((MENU_Y + 33))
wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$LID "' || screen_fail "Go to Doc did not close the library"
wait_until $SCREEN_PATIENCE '[ -s "$launched" ]' || screen_fail "Go to Doc on the gate doc asked no launcher"
expect "the launcher opens the gate's special doc ($(cat "$launched" 2>/dev/null))" 'grep -qx "$target" "$launched"'
shot followed >/dev/null
expect "the window keeps the gate doc ($(title))" 'grep -q "^Plans" <<<"$(title)"'
screen_end
