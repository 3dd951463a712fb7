#!/usr/bin/env bash
# A multi-fragment shape as a person makes and changes it: a rectangle from the insert dialog gets
# an ellipse through "Insert Fragment"; once the fragment edit has ended, "Visual Properties" from
# the shape's popup opens "Multi-fragment shape", whose Fill "None" empties both fragments in the
# doc at once and whose ratio list takes "Fixed size". After the doc was saved on the way out and
# the program started again, the shape shows without its fill and the dialog as it was left.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# The insert dialog: the "Shapes / Diverse" node and its "Rectangle" entry.
diverseY=147 rectangleY=81
# Rows of the popups from their tops: the shape's "Insert Fragment" and its "Ellipse"; in fragment
# edit "End Fragment-edit"; the group's "Visual Properties".
insertFragmentY=198 ellipseY=99 endFragmentEditY=242 visualPropsY=143
# Places in the dialog's client area: the Fill list, the ratio list, "Close"; the boxes compared
# after the restart.
fillX=425 fillY=86 ratioX=132 ratioY=176 closeX=591 closeY=215 commonTabX=48 tabY=24
fillBox="335 70 260 32" ratioBox="22 165 220 24"

region() { local b=($1); echo $((DX + b[0])) $((DY + b[1])) "${b[2]}" "${b[3]}"; }
same_in() { [ "$(changed_in "$1" "$2" $(region "$3") | cut -d' ' -f5)" = 0 ]; }
# The shape's box in the canvas and the teal of its fill counted there.
shape_box() { echo "$shapeL" "$shapeT" "$shapeW" "$shapeH"; }
fill_pixels() { "$SCREEN_JUDGE" count "$1" $(shape_box) 20b2aa 40 | cut -d' ' -f5; }

# The entry at Y of the popup a right click at X Y opens.
popup_entry() {
    open_menu "$1" "$2" "$3" 3 || return 1
    click $((MENU_X + 40)) $((MENU_Y + $4))
}

# "Multi-fragment shape" from the group's popup; sets DIALOG_ID and DX DY.
open_group_dialog() {
    window_of "the popup of the shape ($1)" click "$cornerX" "$cornerY" 3 || return 1
    window_of "the shape's dialog ($1)" click $((WIN_X + 40)) $((WIN_Y + visualPropsY)) || return 1
    DIALOG_ID=$WIN_ID DX=$WIN_X DY=$WIN_Y
    expect "Visual Properties opens the fill group's dialog ($1, title: $WIN_TITLE)" \
        'grep -q "^Multi-fragment shape" <<<"$WIN_TITLE"'
}

app_start || screen_end
empty="$(shot empty)"
click $((APP_X + 300)) $((APP_Y + 100))
window_of "the insert dialog" keys F11 || screen_end
click $((WIN_X + 79)) $((WIN_Y + diverseY))
click $((WIN_X + 270)) $((WIN_Y + rectangleY))
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the insert dialog did not close"
away
rectPic="$(shot rectangle)"
read -r shapeL shapeT shapeW shapeH n <<<"$(canvas_change "$empty" "$rectPic")"
expect "the rectangle shows (${shapeW:-0}x${shapeH:-0})" '[ "${shapeW:-0}" -gt 30 ] && [ "${shapeH:-0}" -gt 30 ]'
cornerX=$((shapeL + 5)) cornerY=$((shapeT + 5))
filled=$(fill_pixels "$rectPic")
expect "the rectangle is filled ($filled pixels of its colour)" '[ "${filled:-0}" -gt 1000 ]'

# "Insert Fragment" / "Ellipse": the rectangle and the ellipse become one shape, in fragment edit.
open_menu shape-popup "$cornerX" "$cornerY" 3 || screen_end
open_menu fragment-kinds $((MENU_X + 50)) $((MENU_Y + insertFragmentY)) || screen_end
click $((MENU_X + 30)) $((MENU_Y + ellipseY))
menu_closed
read -r _ _ _ _ n <<<"$(changed_in "$rectPic" "$(shot fragment)" $(shape_box))"
expect "the ellipse shows inside the rectangle ($n pixels changed)" '[ "${n:-0}" -gt 50 ]'
click $((APP_X + 700)) $((APP_Y + 400))
popup_entry fragment-popup "$cornerX" "$cornerY" $endFragmentEditY || screen_end
menu_closed
click $((APP_X + 700)) $((APP_Y + 400))
away
groupPic="$(shot group)"

open_group_dialog first || screen_end
before="$(shot dialog-first)"
pick $fillX $fillY Home Return
pick $ratioX $ratioY End Return
# The tab caption takes the focus, as it does after the restart.
click $((DX + commonTabX)) $((DY + tabY))
changedPic="$(shot dialog-changed)"
n=$(fill_pixels "$changedPic")
expect "Fill \"None\" empties the shape in the doc at once ($n pixels of the fill left)" '[ "${n:-1}" -eq 0 ]'
read -r _ _ _ _ n <<<"$(changed_in "$groupPic" "$changedPic" $(shape_box))"
expect "the fragments' outlines stay ($n pixels changed)" '[ "${n:-0}" -gt 100 ]'
check text "$changedPic" $(region "$fillBox")
read -r _ _ _ _ n <<<"$(changed_in "$before" "$changedPic" $(region "$ratioBox"))"
expect "the ratio list shows the new choice ($n pixels changed)" '[ "${n:-0}" -gt 20 ]'
click $((DX + closeX)) $((DY + closeY))
gone "$DIALOG_ID" "the shape's dialog"
away
keptPic="$(shot dialog-closed)"
app_end "with the changed shape"

# ---- after the restart
app_start || screen_end
restartPic="$(shot restart)"
n=$(fill_pixels "$restartPic")
expect "the shape shows without its fill after the restart ($n pixels of the fill)" '[ "${n:-1}" -eq 0 ]'
read -r _ _ _ _ n <<<"$(changed_in "$keptPic" "$restartPic" $(shape_box))"
expect "the shape shows as it was left ($n pixels changed)" '[ "${n:-1}" -eq 0 ]'
open_group_dialog "after the restart" || screen_end
click $((DX + commonTabX)) $((DY + tabY))
again="$(shot dialog-again)"
expect "the dialog shows Fill \"None\" after the restart" 'same_in "$changedPic" "$again" "$fillBox"'
expect "the dialog shows the ratio chosen before the restart" 'same_in "$changedPic" "$again" "$ratioBox"'
close_by_manager "$DIALOG_ID"
gone "$DIALOG_ID" "the shape's dialog after the restart"

screen_end
