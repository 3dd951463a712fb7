#!/usr/bin/env bash
# The canvas support dialog as a person uses it: a knot placed from the tool bar shows its ring, a
# support drawing; a right click on the support-drawings button opens "Canvas Support Functions (all
# documents)", whose "in all documents" on its "Other" page takes the ring away at once and brings
# it back when cleared, and Escape closes it. In "Trevix Settings" a dialog colour is chosen and
# "Show context help-buttons" cleared; after the program ended and started again the support dialog
# opens in that colour and without its help button, and the ring shows again (hiding in all
# documents lasts a session). Without its ring the knot shows as its own small disc.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
mainMenuX=12
knotToolX=387
supportX=537
knotX=150 knotY=110
emptyX=900 emptyY=440

# The knot's ring and what lies around it: "X Y W H N" of the ink changed from BEFORE to AFTER.
ring_change() { changed_in "$1" "$2" $((APP_X + knotX - 24)) $((APP_Y + knotY - 24)) 48 48; }

# Opens the canvas support dialog from the support-drawings button's right click and turns to its
# "Other" page; sets WIN_ID WIN_X WIN_Y WIN_W WIN_H.
open_support() {
    window_of "$1-support" click $((APP_X + supportX)) $((APP_Y + barY)) 3 || return 1
    expect "the right click opens the canvas support dialog ($WIN_TITLE)" \
        'grep -qF "Canvas Support Functions (all documents)" <<<"$WIN_TITLE"'
    click $((WIN_X + 141)) $((WIN_Y + 23))
    shot "$1-other" >/dev/null
}
allDocsX=41 allDocsY=110
# The help button of the "Other" page, and a spot of plain dialog background left of "Close".
helpX=418 helpY=271
groundX=20
ground_colour() { "$SCREEN_JUDGE" colour "$1" $((WIN_X + groundX)) $((WIN_Y + WIN_H - 25)); }
help_ink() { "$SCREEN_JUDGE" inkbox "$1" $((WIN_X + helpX - 11)) $((WIN_Y + helpY - 11)) 22 22; }

# ---- the first session: the knot, its ring hidden in all documents and shown again
app_start || screen_end
start="$(shot start)"
click $((APP_X + knotToolX)) $((APP_Y + barY))
xdotool mousemove --sync $((APP_X + knotX + 90)) $((APP_Y + knotY + 60))
xdotool mousemove --sync $((APP_X + knotX)) $((APP_Y + knotY))
click $((APP_X + knotX)) $((APP_Y + knotY))
click $((APP_X + emptyX)) $((APP_Y + emptyY))
away
placed="$(shot placed)"
read -r _ _ rw rh rn <<<"$(ring_change "$start" "$placed")"
expect "the knot shows its ring where it was placed (${rw}x$rh, $rn pixels)" '[ "$rn" -gt 20 ]'

open_support first || screen_end
read -r r g b <<<"$(ground_colour "$SCREEN_ARTEFACTS/first-other.png")"
firstGround="$r $g $b"
read -r _ _ _ _ n <<<"$(help_ink "$SCREEN_ARTEFACTS/first-other.png")"
expect "the \"Other\" page shows its help button ($n pixels of ink)" '[ "$n" -gt 5 ]'
click $((WIN_X + allDocsX)) $((WIN_Y + allDocsY))
hidden="$(shot first-hidden)"
read -r _ _ w h n <<<"$(ring_change "$start" "$hidden")"
expect "\"in all documents\" takes the ring away at once (${w}x$h, $n pixels left, the knot's disc)" \
    '[ "$n" -gt 0 ] && [ "$n" -lt $((rn / 2)) ] && [ "$w" -lt "$rw" ]'
click $((WIN_X + allDocsX)) $((WIN_Y + allDocsY))
shown="$(shot first-shown)"
read -r _ _ _ _ n <<<"$(ring_change "$placed" "$shown")"
expect "cleared, it brings the ring back ($n pixels differ from the placed knot)" '[ "$n" -le 3 ]'
click $((WIN_X + allDocsX)) $((WIN_Y + allDocsY))  # hidden again for the rest of the session
escape_closes "the canvas support dialog"
away
read -r _ _ _ _ n <<<"$(ring_change "$hidden" "$(shot first-closed)")"
expect "the ring stays hidden once the dialog is closed ($n pixels differ)" '[ "$n" -le 3 ]'

# "Trevix Settings": a dialog colour (EAEAEA) and no help buttons.
open_and_check "mainMenu" click $((APP_X + mainMenuX)) $((APP_Y + barY)) || screen_end
before="$(app_windows)"
click $((WIN_X + 40)) $((WIN_Y + 11))
line="$(new_window "$before")" || { screen_fail "Settings opened no dialog"; screen_end; }
check_dialog "$line" "Trevix Settings" settings
click $((DX + 151)) $((DY + 23))
"$SCREEN_JUDGE" settle /dev/null "$APP_WIN" >/dev/null
pick 66 208 Home Down Down Down Return
click $((DX + 29)) $((DY + 154))
shot settings-chosen >/dev/null
click $((DX + DW - 33)) $((DY + DH - 23))
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the settings dialog did not close"
away
app_end first

# ---- started again: the ring shows, the support dialog has the colour and no help button
app_start || screen_end
read -r _ _ _ _ n <<<"$(ring_change "$placed" "$(shot restarted)")"
expect "after a restart the knot shows its ring again ($n pixels differ)" '[ "$n" -le 3 ]'
open_support second || screen_end
second="$SCREEN_ARTEFACTS/second-other.png"
read -r r g b <<<"$(ground_colour "$second")"
expect "after a restart the support dialog opens in the chosen colour ($r $g $b, before $firstGround)" \
    '[ "$r $g $b" = "234 234 234" ] && [ "$firstGround" != "234 234 234" ]'
read -r _ _ _ _ n <<<"$(help_ink "$second")"
expect "after a restart the support dialog shows no help button ($n pixels of ink)" '[ "$n" -le 1 ]'
escape_closes "the canvas support dialog after the restart"
screen_end
