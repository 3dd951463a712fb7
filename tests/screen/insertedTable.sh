#!/usr/bin/env bash
# A table as a new user inserts it at 100 per cent: "Table" from the insert dialog's "Diverse"
# (F11 on the empty canvas) is a 2 x 2 table of small cells. A click on an empty cell and typing
# put the text into that cell, whose edit frame leaves the table's lines whole and which grows to
# it once the typing ends; a right click on another
# empty cell opens the cell's popup, not the canvas menu; Insert there makes an item that the cell
# takes inside it, growing to it.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# Rows of the insert dialog from its top: the "Diverse" node of "Containers", the first entry.
diverseY=77 firstEntryY=27

app_start || screen_end
empty="$(shot empty)"
insert_node $((APP_X + 300)) $((APP_Y + 200)) $diverseY insert-dialog || screen_end
click $((WIN_X + 270)) $((WIN_Y + firstEntryY))
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the insert dialog did not close"
away
fresh="$(shot table)"
read -r tableL tableT tableW tableH n <<<"$(changed_in "$empty" "$fresh" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "the table shows where the canvas was clicked (ink $tableL,$tableT ${tableW}x$tableH)" \
    '[ "${n:-0}" -gt 300 ] && near "$tableL" $((APP_X + 300)) 12 && near "$tableT" $((APP_Y + 200)) 12'
# Below the caption the grid's two rows; the cells are a few millimetres wide.
lowX=$((tableL + tableW / 4)) lowY=$((tableT + tableH * 3 / 4))

# ---- a click on the lower left cell and typing: the text in that cell, the cell grown to it
click $lowX $lowY
typed "abc"
# While the text is typed its edit frame stays inside the cell's lines: no grey of the grid's
# lines is painted over (the grid may only have grown).
typing="$(shot typing)"
grid_grey() { "$SCREEN_JUDGE" count "$1" $((tableL - 2)) $((tableT + tableH / 3)) $((tableW + 30)) $((tableH * 2 / 3 + 4)) c0c0c0 8 | cut -d" " -f5; }
lineBefore=$(grid_grey "$fresh") lineTyping=$(grid_grey "$typing")
expect "the grid's lines stay whole while a cell is edited ($lineBefore grey pixels, then $lineTyping)" \
    '[ "${lineTyping:-0}" -ge "${lineBefore:-1}" ]'
click $((APP_X + 800)) $((APP_Y + 430))
away
typedPic="$(shot typed)"
read -r x y w h n <<<"$(changed_in "$fresh" "$typedPic" $((tableL - 10)) $((tableT - 10)) 200 120)"
expect "the typed text shows in the table (ink $x,$y ${w}x$h, $n pixels)" '[ "${n:-0}" -gt 30 ]'
check text "$typedPic" "$tableL" $((tableT + tableH / 2)) $((tableW + 60)) $((tableH / 2))
read -r grownL _ grownW grownH _ <<<"$(changed_in "$empty" "$typedPic" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "the cell grew to the text (table ${tableW}x$tableH, then ${grownW}x$grownH)" '[ "$grownW" -gt $((tableW + 10)) ]'

# ---- a right click on the upper right cell opens the cell's popup
upperX=$((grownL + grownW - 8)) upperY=$((tableT + tableH * 5 / 12))
open_and_check cell-popup click $upperX $upperY 3 || screen_end
cellPopupH=$WIN_H
keys Escape
menu_closed
open_and_check canvas-menu click $((APP_X + 800)) $((APP_Y + 430)) 3 || screen_end
expect "the cell's popup is not the canvas menu (${cellPopupH} and $WIN_H pixels high)" '[ "$cellPopupH" -ne "$WIN_H" ]'
keys Escape
menu_closed

# ---- Insert in that cell: the item inside the cell, the table grown around it
put $upperX $upperY 1234567
away
inserted="$(shot inserted)"
read -r x y w h n <<<"$(changed_in "$empty" "$inserted" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "the table grew around the new item (${grownW}x$grownH, then ${w}x$h)" '[ "$w" -gt $((grownW + 20)) ]'
check text "$inserted" $((grownL + grownW / 2)) $((upperY - 8)) $((w - grownW / 2)) 16

screen_end
