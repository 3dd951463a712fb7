#!/usr/bin/env bash
# The decoration of a tree as a person reaches it: the table dialog's sub-pane page, its fill mode
# "Try tr.mode" and its "Rbn" button, which shows the decoration dialog on its "Sub-Ribbon" page;
# "Width 2" there shows the ribbon's fill frame. After the doc was saved on the way out and the
# program started again, the fill mode and the ribbon's fill frame show as they were left.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
subTabX=172 tabY=25 fillX=82 fillY=107 rbnX=193 rbnY=105
# In the decoration dialog (EX EY): the ribbon's width list and the page below it.
widthX=59 widthY=57
fillBox="24 83 146 54"
menu_row() { click $((WIN_X + 30)) $((WIN_Y + $1)); }

box() { local b=($2); echo $((DX + b[0])) $((DY + b[1])) "${b[2]}" "${b[3]}"; }
same_in() { [ "$(changed_in "$1" "$2" $(box x "$3") | cut -d' ' -f5)" = 0 ]; }

# The sub-pane page of the table dialog, and the decoration dialog from its "Rbn".
open_decoration() {
    window_of "the decoration dialog ($1)" click $((DX + rbnX)) $((DY + rbnY)) || screen_end
    DECO_ID=$WIN_ID EX=$WIN_X EY=$WIN_Y EW=$WIN_W EH=$WIN_H
    expect "the decoration dialog opens ($1, title: $WIN_TITLE)" 'grep -q "^Tree Decoration" <<<"$WIN_TITLE"'
}
close_dialog() {
    close_by_manager "$1"
    gone "$1" "$2"
}

open_table_dialog() {
    window_of "the table's popup ($1)" click $((tableL + 10)) $((tableT + 5)) 3 || screen_end
    shot "table-menu-$1" >/dev/null
    window_of "the table dialog ($1)" menu_row ${VISUAL_ROW:-150} || screen_end
    DIALOG_ID=$WIN_ID DX=$WIN_X DY=$WIN_Y
    shot "table-dialog-$1" >/dev/null
}

app_start || screen_end
empty="$(shot empty)"
drop_table 300 200
open_table_dialog first
TABLE_ID=$DIALOG_ID
click $((DX + subTabX)) $((DY + tabY))
subBefore="$(shot sub-pane)"
pick $fillX $fillY Down Return
click $((DX + subTabX)) $((DY + tabY))
subPic="$(shot sub-pane-try)"
read -r _ _ _ _ n <<<"$(changed_in "$subBefore" "$subPic" $(box x "$fillBox"))"
expect "the fill mode shows \"Try tr.mode\"" '[ "${n:-0}" -gt 0 ]'

open_decoration first
decoBefore="$(shot deco)"
check text "$decoBefore" $((EX + 4)) $((EY + 4)) $((EW - 8)) 40
pick $((widthX + EX - DX)) $((widthY + EY - DY)) Down Down Return
decoPic="$(shot deco-width)"
read -r _ _ _ _ n <<<"$(changed_in "$decoBefore" "$decoPic" $((EX + 2)) $((EY + widthY + 14)) $((EW - 4)) $((EH - widthY - 50)))"
expect "\"Width 2\" shows the ribbon's fill frame" '[ "${n:-0}" -gt 100 ]'
# Without a ribbon nothing stands below the width list; with one the fill frame's "Color" does.
check text "$decoPic" $((EX + 10)) $((EY + widthY + 14)) 200 24
close_dialog "$DECO_ID" "the decoration dialog"
close_dialog "$TABLE_ID" "the table dialog"
app_end "with the ribbon"

# ---- after the restart
app_start || screen_end
shot_until restart '[ "$(canvas_change "$empty" "$pic" | cut -d" " -f5)" -gt 30 ]' >/dev/null
open_table_dialog again
TABLE_ID=$DIALOG_ID
click $((DX + subTabX)) $((DY + tabY))
expect "the fill mode still shows \"Try tr.mode\"" 'same_in "$subPic" "$(shot sub-pane-again)" "$fillBox"'
open_decoration again
again="$(shot deco-again)"
# The fill frame shows below the width list, as only a tree with a ribbon has it.
check text "$again" $((EX + 10)) $((EY + widthY + 14)) 200 24
close_dialog "$DECO_ID" "the decoration dialog"
close_dialog "$TABLE_ID" "the table dialog"

screen_end
