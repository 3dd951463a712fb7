#!/usr/bin/env bash
# A Kest as a new user makes and runs one: "Kest 6 (named sections)" from the insert dialog
# (F11), a = 2 m and b = 3 m given, c as the result and the script c.set(a * b) typed into the
# cells; "Solver" / "Run" from the result's item shows 6 m² in c and the finish time in the status
# bar, and "Solver" / "Plain Script" shows the script in the viewer under its caption. The doc is
# saved on the way out; after a restart the Kest shows again, runs again, and the doc saved then
# holds the same bytes.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# The status bar's text, from the top of the main window's client area.
statusY=680

# An entry of "Solver" from the popup of the item at X Y (an item in one of the Kest's cells):
# "Run" (the first entry) or "Plain Script" (the second).
solver_run() { solver_entry "$1" "$2" "$3" 11; wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "$1: the run left a window open"; away; }
solver_entry() {
    local name=$1 before line
    before="$(app_windows)"
    click "$2" "$3" 3
    line="$(new_window "$before")" || { screen_fail "$name: no popup"; return 1; }
    read -r _ WIN_X WIN_Y WIN_W WIN_H _ <<<"$line"
    # Its first entries (Cut, Copy, Delete) above the highlighted row.
    check text "$(shot "$name-popup")" "$WIN_X" "$WIN_Y" "$WIN_W" 64
    # "Solver" is the popup's fifth entry, under the clipboard group and "Add Sub-Object".
    before="$(app_windows)"
    click $((WIN_X + 40)) $((WIN_Y + 110))
    line="$(new_window "$before")" || { screen_fail "$name: no Solver menu"; return 1; }
    read -r _ x y w h _ <<<"$line"
    check text "$(shot "$name-solver")" "$x" "$y" "$w" "$h"
    click $((x + 20)) $((y + $4))
}

app_start || screen_end
empty="$(shot empty)"

# ---- "Kest 6 (named sections)" from the insert dialog, where the canvas was clicked
click $((APP_X + 150)) $((APP_Y + 100))
open_and_check insertDialog keys F11 || screen_end
# The tree's "Kests" node, then the sixth entry of the list.
click $((WIN_X + 79)) $((WIN_Y + 91))
click $((WIN_X + 270)) $((WIN_Y + 117))
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the insert dialog did not close"
away
inserted="$(shot kest-inserted)"
read -r kestL kestT kestW kestH n <<<"$(changed_in "$empty" "$inserted" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "the Kest shows where the canvas was clicked (ink $kestL,$kestT ${kestW}x$kestH)" \
    '[ "$n" -gt 500 ] && near "$kestL" $((APP_X + 150)) 12 && near "$kestT" $((APP_Y + 100)) 12 && [ "$kestW" -gt 200 ] && [ "$kestH" -gt 150 ]'
# Its labels stand inside the grid, not at the doc's corner.
read -r _ _ _ _ n <<<"$(changed_in "$empty" "$inserted" "$APP_X" $((APP_Y + 32)) $((kestL - APP_X - 4)) 440)"
expect "nothing of the Kest shows left of it ($n pixels)" '[ "$n" -eq 0 ]'

# Row centres below the Kest's top edge (the caption bar, rows 0-2 given, the script row, rows
# 4-6 result) and the centres of the Symbol and Value columns right of its left edge.
rowOffsets=(33 52 72 106 146 166 186)
rowY() { echo $((kestT + rowOffsets[$1])); }
symbolX=$((kestL + 102)) valueX=$((kestL + 161))
# A row grows to the height of the text typed into it and moves the rows below: the cells are
# filled from the bottom up, so that each is found where the fresh Kest has it.
put $symbolX "$(rowY 5)" c
put $valueX "$(rowY 3)" "c.set(a * b)"
put $symbolX "$(rowY 2)" b
put $valueX "$(rowY 2)" "3 m"
put $symbolX "$(rowY 1)" a
put $valueX "$(rowY 1)" "2 m"
away
filled="$(shot kest-filled)"
read -r _ filledT _ filledH _ <<<"$(changed_in "$empty" "$filled" "$APP_X" $((APP_Y + 32)) 1000 440)"
check text "$filled" "$kestL" "$filledT" "$kestW" "$filledH"
# c's row, as far above the Kest's bottom as in the fresh Kest (only the rows above it grew), and
# c's value cell.
cY=$((filledT + filledH - kestH + rowOffsets[5]))
cX0=$((valueX - 25)) cY0=$((cY - 8))

# ---- Solver / Run: c shows the product, the status bar the finish time
solver_run run1 $((symbolX - 12)) "$cY"
ran="$(shot run1)"
# The run writes c's value cell; nothing above c's row changes (the row may grow to the new text).
read -r x y w h n <<<"$(changed_in "$filled" "$ran" "$cX0" "$cY0" 50 16)"
expect "the run writes c (ink $x,$y ${w}x$h, $n pixels)" '[ "$n" -gt 20 ]'
read -r x y w h n <<<"$(changed_in "$filled" "$ran" "$kestL" "$filledT" "$kestW" "$filledH")"
expect "nothing above c's row changes (changes from $x,$y ${w}x$h)" '[ "$y" -ge $((cY0 - 2)) ]'
check text "$ran" "$cX0" "$cY0" 50 16
read -r _ _ _ _ n <<<"$(changed_in "$filled" "$ran" "$APP_X" $((APP_Y + statusY)) 600 16)"
expect "the status bar shows the finish time ($n pixels)" '[ "$n" -gt 50 ]'

# ---- Solver / Plain Script: the script in the viewer, under its caption
before="$(app_windows)"
solver_entry plain $((symbolX - 12)) "$cY" 33
if line="$(new_window "$before")"; then
    read -r id x y w h _ <<<"$line"
    viewer="$(shot plainScript)"
    # Mostly white over the white canvas: judged by the script's text in its first line.
    check text "$viewer" $((x + 4)) $((y + 4)) $((w - 8)) 30
    expect "the viewer is the plain script's (title: $(app_windows | grep "^$id " | cut -d' ' -f7-))" \
        'app_windows | grep "^$id " | grep -q "Plain Script"'
    keys alt+F4
    wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$id "' || screen_fail "the plain script's viewer did not close"
else
    screen_fail "Plain Script showed no viewer"
fi
away

# ---- saved on the way out; the saved doc holds the result
app_end "the first end"
saved="$(doc_file)"
expect "the doc was saved ($saved)" '[ -n "$saved" ] && [ -s "$saved" ]'
cp "$saved" "$SCREEN_ARTEFACTS/first.fc" 2>/dev/null
firstTime="$(stat -c %.9Y "$saved" 2>/dev/null)"
result="$({ strings -el "$saved"; strings "$saved"; } 2>/dev/null | grep -c '^6 m')"
expect "the saved doc holds c's text" '[ "${result:-0}" -ge 1 ]'

# ---- after a restart the Kest shows as it was and runs again
app_start || screen_end
restarted="$(shot restarted)"
read -r _ _ _ _ n <<<"$(changed_in "$ran" "$restarted" "$kestL" "$filledT" "$kestW" "$filledH")"
expect "the Kest shows as before the end ($n pixels differ)" '[ "$n" -lt 30 ]'
solver_run run2 $((symbolX - 12)) "$cY"
ranAgain="$(shot run2)"
read -r _ _ _ _ n <<<"$(changed_in "$restarted" "$ranAgain" "$APP_X" $((APP_Y + statusY)) 600 16)"
expect "the second run shows its finish time ($n pixels)" '[ "$n" -gt 50 ]'
check text "$ranAgain" "$cX0" "$cY0" 50 16
app_end "the second end"
cp "$saved" "$SCREEN_ARTEFACTS/second.fc" 2>/dev/null
secondTime="$(stat -c %.9Y "$saved" 2>/dev/null)"
expect "the doc was written again (at $firstTime, then at $secondTime)" '[ "$secondTime" != "$firstTime" ]'
expect "the doc saved after the second run holds the same bytes" 'cmp -s "$SCREEN_ARTEFACTS/first.fc" "$saved"'

screen_end
