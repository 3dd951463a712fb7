#!/usr/bin/env bash
# An equation as a new user meets it on a system without conversion libraries: an "Equation"
# item from the insert dialog (F11) shows its placeholder, "Edit Equation" from the item's popup
# opens the equation dialog on its "Import UnicodeMath" page with "Newer converters needed."; the
# template grid paints its cells (frames only), the symbol grid its glyphs; the left button held
# on the symbol √ shows its tip and "U+221A" under the grid, the caret codes show after typing,
# and "OK" closes the dialog leaving the placeholder as it was.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

changed_in() { "$SCREEN_JUDGE" changed "$@"; }

app_start || screen_end
empty="$(shot empty)"

# ---- the "Equation" entry of the insert dialog's "Text-Items", where the canvas was clicked
click $((APP_X + 150)) $((APP_Y + 100))
open_and_check insertDialog keys F11 || screen_end
click $((WIN_X + 79)) $((WIN_Y + 35))
click $((WIN_X + 270)) $((WIN_Y + 99))
wait_until 5 '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the insert dialog did not close"
away
inserted="$(shot equation-inserted)"
read -r eqL eqT eqW eqH n <<<"$(changed_in "$empty" "$inserted" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "the equation's placeholder shows where the canvas was clicked (ink $eqL,$eqT ${eqW}x$eqH)" \
    '[ "$n" -gt 40 ] && near "$eqL" $((APP_X + 150)) 12 && near "$eqT" $((APP_Y + 100)) 12'

# ---- "Edit Equation" from the item's popup opens the dialog
before="$(app_windows)"
click $((eqL + eqW / 2)) $((eqT + eqH / 2)) 3
read -r _ popX popY _ _ _ <<<"$(new_window "$before")" || screen_fail "no item popup"
open_and_check mathDialog click $((popX + 40)) $((popY + 352)) || screen_end
dlgX=$WIN_X dlgY=$WIN_Y
pic="$SCREEN_ARTEFACTS/mathDialog.png"
# The import status beside the buttons, and the template grid's cells (frames only without a
# conversion library).
check text "$pic" $((dlgX + 60)) $((dlgY + 468)) 240 22
read -r _ _ gridW gridH n <<<"$("$SCREEN_JUDGE" inkbox "$pic" $((dlgX + 22)) $((dlgY + 176)) 556 130)"
expect "the template grid shows its cells (ink ${gridW}x$gridH, $n pixels)" '[ "$n" -gt 200 ] && [ "$gridW" -gt 150 ]'

# ---- the symbols: glyphs in the grid, and the left button held on √ names it
click $((dlgX + 40)) $((dlgY + 160))
pic="$(shot symbols)"
check text "$pic" $((dlgX + 22)) $((dlgY + 176)) 556 130
# √ is the 23rd cell of "Basic Math": cells of 42 x 32 pixels, 13 to a row.
xdotool mousemove --sync $((dlgX + 22 + 9 * 42 + 21)) $((dlgY + 176 + 32 + 16)) mousedown 1
pic="$(shot symbol-held)"
xdotool mouseup 1
check text "$pic" $((dlgX + 22)) $((dlgY + 404)) 556 50

# ---- typing into the edit shows the caret codes under it
click $((dlgX + 300)) $((dlgY + 360))
typed "x"
away
pic="$(shot typed)"
check text "$pic" $((dlgX + 22)) $((dlgY + 404)) 200 24

# ---- "OK" without conversions closes the dialog and leaves the equation as it was
click $((dlgX + 560)) $((dlgY + 479))
wait_until 5 '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the equation dialog did not close"
away
after="$(shot after-ok)"
# Inside the item's selection frame.
read -r _ _ _ _ n <<<"$(changed_in "$inserted" "$after" $((eqL + 3)) $((eqT + 3)) $((eqW - 7)) $((eqH - 6)))"
expect "the equation stays as it was ($n pixels differ)" '[ "$n" -eq 0 ]'
screen_end
