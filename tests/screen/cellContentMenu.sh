#!/usr/bin/env bash
# The popup of a table cell's content, as a person meets it: text typed into a cell of a new
# table and right-clicked offers the table's commands; "Add Sub-Object" / "New Sub-Item" hangs a
# new item under the table, which takes the typed text; the content's own "OwnerCell /
# Properties" opens the cell dialog, and the table's "Visual Properties" the table's dialog; each
# closes with Escape as it opened.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14

app_start || screen_end
empty="$(shot empty)"
drop_table 300 200
# The cells of the two rows in the first column.
cellX=$((tableL + tableW / 4)) topY=$((tableT + tableH * 5 / 12)) lowY=$((tableT + tableH * 3 / 4))

# Text typed into the empty cell at X Y, Escape ending the typing and a click on the text; its
# popup then holds the table's commands (the content's own ones under "Caption Item").
owner_menu() {
    local name=$1 x=$2 y=$3 text=$4
    click "$x" "$y"
    typed "$text"
    keys Escape
    click $((x + 4)) "$y"
    away
    open_and_check "$name" click $((x + 4)) "$y" 3
}
# A row of the popup (or sub-menu) WIN_* by its offset from the top.
menu_row() { click $((WIN_X + 30)) $((WIN_Y + $1)); }

owner_menu owner-menu $cellX $lowY "Cell" || screen_end
expect "the content's popup holds the table's commands (${WIN_W}x$WIN_H)" '[ "$WIN_H" -gt 240 ]'
typedPic="$(shot typed)"
menuX=$WIN_X menuY=$WIN_Y
# "Add Sub-Object" opens its sub-menu; its second row is "New Sub-Item".
open_and_check add-sub-object xdotool mousemove --sync $((menuX + 30)) $((menuY + 88)) || screen_end
menu_row 33
menu_closed
typed "Sub"
click $((APP_X + 800)) $((APP_Y + 420))
away
subPic="$(shot sub-item)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$typedPic" "$subPic" $((tableL - 10)) $((tableT + tableH)) 300 120)"
expect "a new sub-item with the typed text hangs under the table ($x,$y ${w}x$h, $n pixels)" \
    '[ "${n:-0}" -gt 30 ] && [ "$y" -ge $((tableT + tableH - 4)) ]'
check text "$subPic" "$((tableL - 10))" "$((tableT + tableH))" 300 60

# The content's own popup (the table no longer in charge) ends with the cell's entries:
# "OwnerCell / Properties" opens the cell dialog of the content's cell.
click $((APP_X + 800)) $((APP_Y + 420))
away
window_of "the content's popup" click $((cellX + 4)) $lowY 3 || screen_end
# Its last three rows: the cell's and the table's entries.
check text "$(shot item-menu)" $((WIN_X + 4)) $((WIN_Y + 186)) $((WIN_W - 8)) 66
window_of "the cell dialog" menu_row 198 || screen_end
expect "the cell dialog opens ($WIN_TITLE)" 'grep -q "^Selected Cell" <<<"$WIN_TITLE"'
check text "$(shot cell-dialog)" $((WIN_X + 4)) $((WIN_Y + 4)) $((WIN_W - 8)) $((WIN_H - 8))
escape_closes "the cell dialog"

# "Visual Properties" of the table itself (its caption's popup) opens the table's dialog.
window_of "the table's popup" click $((tableL + 10)) $((tableT + 5)) 3 || screen_end
check text "$(shot table-menu)" $((WIN_X + 4)) $((WIN_Y + 2)) $((WIN_W - 8)) 64
# With its sub-item the table offers "Collapse" and "Expand" above it.
window_of "the table dialog" menu_row 187 || screen_end
check text "$(shot table-dialog)" $((WIN_X + 4)) $((WIN_Y + 4)) $((WIN_W - 8)) $((WIN_H - 8))
escape_closes "the table dialog"

screen_end
