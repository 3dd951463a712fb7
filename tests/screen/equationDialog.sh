#!/usr/bin/env bash
# An equation as a new user meets it, with the math library beside the program: the tool bar's
# "New Equation" button (Σ) and a click in the doc place an equation item that shows its
# placeholder where the doc was clicked; "Edit Equation" from the item's popup opens the
# equation dialog on its "Import UnicodeMath" page; the template grid paints its cells
# with their formulas, the symbol grid its glyphs; the left button held on the symbol √ shows its
# tip and "U+221A" under the grid, and the caret codes show after typing. The quadratic formula
# typed in its linear form, "Import" and "OK" put the drawn equation into the doc, which shows it
# again after the program was ended (saving the doc) and started once more.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# The "Import" button in the dialog's bottom row.
IMPORT_X=47

app_start || screen_end
empty="$(shot empty)"

# ---- Σ, then the pointer brought into the doc as a hand moves it, and a click there
place_equation "$empty"
inserted="$EQUATION_PIC"
read -r eqL eqT eqW eqH n <<<"$(changed_in "$empty" "$inserted" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "the equation's placeholder shows where the canvas was clicked (ink $eqL,$eqT ${eqW}x$eqH)" \
    '[ "$n" -gt 40 ] && near "$eqL" $((APP_X + 150)) 12 && near "$eqT" $((APP_Y + 100)) 12'

# ---- "Edit Equation" from the item's popup opens the dialog
before="$(app_windows)"
click $((eqL + eqW / 2)) $((eqT + eqH / 2)) 3
read -r _ popX popY _ _ _ <<<"$(new_window "$before")" || screen_fail "no item popup"
open_and_check mathDialog click $((popX + 40)) $((popY + 352)) || screen_end
dlgX=$WIN_X dlgY=$WIN_Y
# The template grid's cells show their formulas, drawn by the math library.
grid_ink() { "$SCREEN_JUDGE" inkbox "$1" $((dlgX + 22)) $((dlgY + 176)) 556 130; }
pic="$(shot_until mathDialog-grid '[ "$(grid_ink "$pic" | cut -d" " -f5)" -gt 600 ]')"
read -r _ _ gridW gridH n <<<"$("$SCREEN_JUDGE" inkbox "$pic" $((dlgX + 22)) $((dlgY + 176)) 556 130)"
expect "the template grid shows its formulas (ink ${gridW}x$gridH, $n pixels)" '[ "$n" -gt 600 ] && [ "$gridW" -gt 150 ]'

# ---- the symbols: glyphs in the grid, and the left button held on √ names it
click $((dlgX + 40)) $((dlgY + 160))
pic="$(shot_until symbols '"$SCREEN_JUDGE" text "$pic" $((dlgX + 22)) $((dlgY + 176)) 556 130')"
check text "$pic" $((dlgX + 22)) $((dlgY + 176)) 556 130
# √ is the 23rd cell of "Basic Math": cells of 42 x 32 pixels, 13 to a row.
xdotool mousemove --sync $((dlgX + 22 + 9 * 42 + 21)) $((dlgY + 176 + 32 + 16)) mousedown 1
pic="$(shot_until symbol-held '"$SCREEN_JUDGE" text "$pic" $((dlgX + 22)) $((dlgY + 404)) 556 50')"
xdotool mouseup 1
check text "$pic" $((dlgX + 22)) $((dlgY + 404)) 556 50

# ---- typing into the edit shows the caret codes under it
click $((dlgX + 300)) $((dlgY + 360))
typed "x"
away
pic="$(shot_until typed '"$SCREEN_JUDGE" text "$pic" $((dlgX + 22)) $((dlgY + 404)) 200 24')"
check text "$pic" $((dlgX + 22)) $((dlgY + 404)) 200 24

# ---- the quadratic formula typed in its linear form, imported and taken with "OK"
click $((dlgX + 300)) $((dlgY + 360))
keys ctrl+a
typed "x=(-b±√(b^2-4ac))/2a"
app_idle
click $((dlgX + IMPORT_X)) $((dlgY + 479))
away
# The preview above the pages shows the imported equation.
preview_ink() { "$SCREEN_JUDGE" inkbox "$1" $((dlgX + 20)) $((dlgY + 20)) 560 90; }
imported_shown() { read -r _ _ _ pvH n <<<"$(preview_ink "$1")" && [ "$n" -gt 200 ] && [ "$pvH" -gt 30 ]; }
pic="$(SCREEN_PATIENCE=20 shot_until imported 'imported_shown "$pic"')"
# On a loaded machine a click on "Import" now and then starts no import at all (the button's
# handler never runs; a click can be lost on its way as a key can, see close_by_manager): while
# the preview stays empty the button is clicked once more, and importing again changes nothing.
if ! imported_shown "$pic"; then
    screen_log "no import after the first click on Import; clicking it again"
    click $((dlgX + IMPORT_X)) $((dlgY + 479))
    away
    pic="$(shot_until imported 'imported_shown "$pic"')"
fi
read -r _ _ pvW pvH n <<<"$("$SCREEN_JUDGE" inkbox "$pic" $((dlgX + 20)) $((dlgY + 20)) 560 90)"
expect "the preview shows the imported equation (ink ${pvW}x$pvH, $n pixels)" '[ "$n" -gt 200 ] && [ "$pvH" -gt 30 ]'
# With the import status gone the buttons share the row: "OK" is the third.
click $((dlgX + 376)) $((dlgY + 479))
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || { screen_fail "the equation dialog did not close"; screen_end; }
away
after="$(shot_until after-ok '[ "$(changed_in "$inserted" "$pic" "$APP_X" $((APP_Y + 32)) 1000 440 | cut -d" " -f5)" -gt 300 ]')"
read -r aL aT aW aH n <<<"$(changed_in "$inserted" "$after" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "the doc shows the equation where the placeholder was, wider than it (ink $aL,$aT ${aW}x$aH, $n pixels)" \
    '[ "$n" -gt 300 ] && [ "$aW" -gt $((eqW + 20)) ] && near "$aL" "$eqL" 20'
# The equation is drawn at its own size: the fraction's two rows stand above and below its bar,
# each as tall as a line of text (about 13 pixels at 10 points), not squeezed into one line.
read -r _ _ _ fH _ <<<"$("$SCREEN_JUDGE" inkbox "$after" $((eqL - 10)) $((eqT - 10)) $((aW + 40)) 80)"
expect "the equation is drawn at its own height, taller than a line of text (ink ${fH} pixels high)" \
    '[ "${fH:-0}" -gt 21 ]'
# Around the equation nothing is left of the placeholder's marks: no red frame of its old box and
# no highlight over the new formula.
read -r _ _ _ _ nRed <<<"$("$SCREEN_JUDGE" count "$after" $((eqL - 20)) $((eqT - 20)) $((aW + 60)) 80 FF0000 80)"
read -r _ _ _ _ nBlue <<<"$("$SCREEN_JUDGE" count "$after" $((eqL - 20)) $((eqT - 20)) $((aW + 60)) 80 3070D0 70)"
expect "no stale frame nor highlight around the new equation ($nRed red, $nBlue blue pixels)" \
    '[ "$nRed" -eq 0 ] && [ "$nBlue" -eq 0 ]'

# ---- ended (the doc is saved on the way) and started again: the equation is still there
app_end "before the restart"
app_start || screen_end
restarted="$(shot restarted)"
# Unselected now: the equation's own ink, as wide as the selected equation was.
read -r _ _ rW rH nInk <<<"$("$SCREEN_JUDGE" inkbox "$restarted" $((aL - 10)) $((aT - 10)) $((aW + 20)) $((aH + 20)))"
expect "after a restart the doc shows the equation again (ink ${rW}x$rH, $nInk pixels)" \
    '[ "$nInk" -gt 100 ] && near "$rW" "$aW" 8'
screen_end
