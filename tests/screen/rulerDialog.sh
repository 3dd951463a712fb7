#!/usr/bin/env bash
# A ruler as a new user inserts and sets it: "Ruler for Horizontal Position" from the insert
# dialog's "Rulers" (F11 on the empty canvas) shows where the canvas was clicked; its "Visual
# Properties" opens the ruler's dialog, whose tick labels offer the unit: "mm" in place of "cm"
# writes the ruler's labels anew at once, and they stay so after the program was started again.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# Rows of the insert dialog from its top: the "Rulers" node, the last of the tree, and its first
# entry.
rulersY=217 firstEntryY=27

app_start || screen_end
empty="$(shot empty)"
atX=$((APP_X + 300)) atY=$((APP_Y + 200))
insert_node $atX $atY $rulersY || screen_end
shot rulers-node >/dev/null
click $((WIN_X + 270)) $((WIN_Y + firstEntryY))
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the insert dialog did not close"
click $((APP_X + 800)) $((APP_Y + 430))
away
inCm="$(shot ruler-cm)"
read -r rx ry rw rh n <<<"$(changed_in "$empty" "$inCm" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "the ruler shows where the canvas was clicked (ink $rx,$ry ${rw}x$rh, $n pixels)" \
    '[ "${n:-0}" -gt 100 ] && near "$rx" $atX 30 && near "$ry" $atY 40'
[ "${n:-0}" -gt 100 ] || screen_end

# ---- "Visual Properties", the popup's entry after Cut, Copy and Delete, opens the ruler's dialog
window_of "the ruler's menu" click $((rx + rw / 2)) $((ry + rh / 2)) 3 || screen_end
shot ruler-menu >/dev/null
window_of "the ruler's dialog" keys Down Down Down Down Return || screen_end
expect "the dialog names the ruler ($WIN_TITLE)" 'grep -q "Ruler for Horizontal Position" <<<"$WIN_TITLE"'
DX=$WIN_X DY=$WIN_Y
dialogPic="$(shot dialog)"
check text "$dialogPic" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H"

# ---- the unit: "mm", the entry above "cm", and the ruler's labels are written anew
pick 221 76 Up Return
dialogMm="$(shot dialog-mm)"
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$dialogPic" "$dialogMm" $((DX + 160)) $((DY + 62)) 70 28)"
expect "the unit box shows the new unit ($n pixels changed)" '[ "${n:-0}" -gt 10 ]'
escape_closes "the ruler's dialog"
away
inMm="$(shot ruler-mm)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$inCm" "$inMm" $((rx - 20)) $((ry - 10)) $((rw + 80)) $((rh + 20)))"
expect "the ruler's labels change with the unit (ink $x,$y ${w}x$h, $n pixels)" '[ "${n:-0}" -gt 20 ] && [ "$y" -gt $((ry + 6)) ]'

# ---- after an end and a restart the ruler keeps its unit
app_end first
app_start || screen_end
away
again="$(shot restarted)"
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$inMm" "$again" $((rx - 20)) $((ry - 10)) $((rw + 80)) $((rh + 20)))"
expect "the ruler shows its labels in mm after the restart ($n pixels differ)" '[ "${n:-0}" -le 10 ]'
screen_end
