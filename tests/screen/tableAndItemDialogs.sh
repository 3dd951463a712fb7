#!/usr/bin/env bash
# The colours and shapes the table, cell and item dialogs give, as a person reaches them: the
# table dialog's "Back" beside "Visible" gives the caption text a green background, shown on the
# button and behind the caption in the doc, and the caption's help button shows its text; the
# dialog of a cell holding text shows "Object color:" on its back page, takes "Never spread",
# and its "Change color" makes the text's back green in the doc; the item dialog's "List-marker"
# and image button open their dialogs, "Text back:" gives the item's text a green background,
# and on its Frame page a rounded rectangle shows its corner group, whose width typed there
# stays. After the doc was saved on the way out and the program started again, each shows as it
# was left, and "Reset" gives the corner its default width back.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
# In the table dialog (DX DY): the caption text's "Back" button and the caption's help button.
backX=150 backY=185 capHelpX=248 capHelpY=174
# In the colour dialog (CX CY): the library's root, its first folder, and "Green" in that folder.
rootX=10 rootY=43 folderX=80 folderY=58 greenX=234 greenY=109
green=008000
# In the item dialog: the text back's colour button, the image button, "List-marker", the Frame
# tab, and there the frame kind list.
textBackX=56 textBackY=256 imageX=192 imageY=246 posmaX=297 posmaY=246 frameTabX=163 kindX=60 kindY=60
# On the Frame page of a rounded rectangle: the corner width W and "Reset", which stands at the
# dialog's right (resetX from there).
cornerWX=130 cornerWY=282 resetX=57 resetY=282 cornerBox="56 274 150 18"
# In the cell dialog: its "Cell Back" tab.
backTabX=233 tabY=24
# On its back page: the spread list, "Change color" and the object's colour button below it.
spreadX=443 spreadY=161 changeX=555 changeY=147 objColorX=555 objColorY=174
spreadBox="383 150 120 22" objColorBox="520 168 70 12"

menu_row() { click $((WIN_X + 30)) $((WIN_Y + $1)); }
box() { local b=($2); echo $((DX + b[0])) $((DY + b[1])) "${b[2]}" "${b[3]}"; }
same_in() { [ "$(changed_in "$1" "$2" $(box x "$3") | cut -d' ' -f5)" = 0 ]; }
greens() { "$SCREEN_JUDGE" count "$1" "$2" "$3" "$4" "$5" $green 8 | cut -d' ' -f5; }
close_dialog() {
    close_by_manager "$1"
    gone "$1" "$2"
}

# Green from the colour dialog the click at X Y opens: the first folder of the colour library
# (shown at once when a dialog showed it before) and its "Green", which closes the dialog.
pick_green() {
    window_of "the colour dialog ($3)" click "$1" "$2" || screen_end
    CX=$WIN_X CY=$WIN_Y
    local pic
    pic="$(shot "colours-$3")"
    if [ "$(greens "$pic" $((CX + greenX - 60)) $((CY + greenY - 8)) 20 16)" = 0 ]; then
        click $((CX + rootX)) $((CY + rootY))
        click $((CX + folderX)) $((CY + folderY))
    fi
    click $((CX + greenX)) $((CY + greenY))
    gone "$WIN_ID" "the colour dialog ($3)"
}

open_table_dialog() {
    window_of "the table's popup ($1)" click $((tableL + 10)) $((tableT + 5)) 3 || screen_end
    window_of "the table dialog ($1)" menu_row 150 || screen_end
    TABLE_ID=$WIN_ID DX=$WIN_X DY=$WIN_Y
}

app_start || screen_end
empty="$(shot empty)"
drop_table 300 200

# ---- the caption text's back
open_table_dialog first
captionPic="$(shot table-dialog)"
check text "$captionPic" $((DX + backX - 40)) $((DY + backY - 10)) 34 20
expect "the caption's Back starts without green" '[ "$(greens "$captionPic" $((DX + backX - 10)) $((DY + backY - 10)) 20 20)" = 0 ]'
window_of "the caption's help" click $((DX + capHelpX)) $((DY + capHelpY)) || screen_end
check text "$(shot caption-help)" $((WIN_X + 4)) $((WIN_Y + 30)) $((WIN_W - 8)) 60
close_dialog "$WIN_ID" "the caption's help"
pick_green $((DX + backX)) $((DY + backY)) caption
backPic="$(shot caption-back)"
expect "the Back button shows green" '[ "$(greens "$backPic" $((DX + backX - 10)) $((DY + backY - 10)) 20 20)" -gt 10 ]'
close_dialog "$TABLE_ID" "the table dialog"
away
read -r x y w h n <<<"$("$SCREEN_JUDGE" count "$(shot caption-green)" $((tableL - 10)) $((tableT - 10)) $((tableW + 20)) 40 $green 8)"
expect "the caption text stands on green in the doc ($x,$y ${w}x$h, $n pixels)" '[ "${n:-0}" -gt 40 ]'

# ---- the object colour of a cell's text
cellX=$((tableL + tableW / 4)) topY=$((tableT + tableH * 5 / 12))
# A click beside the table, then two into the top cell, which leave its text being edited.
into_cell() {
    click $((APP_X + 800)) $((APP_Y + 420))
    away
    click "$cellX" "$topY"
    app_idle
    click "$cellX" "$topY"
    app_idle
}
into_cell
typed "Cell"
keys Escape
app_idle
shot typed >/dev/null
open_cell_dialog() {
    window_of "the cell's popup ($1)" click $((cellX + 4)) "$topY" 3 || screen_end
    window_of "the caption cell's menu ($1)" xdotool mousemove --sync $((WIN_X + 30)) $((WIN_Y + 176)) || screen_end
    window_of "the cell dialog ($1)" menu_row 10 || screen_end
    CELL_ID=$WIN_ID DX=$WIN_X DY=$WIN_Y
    expect "the cell dialog opens ($1, title: $WIN_TITLE)" 'grep -q "^Selected Cell" <<<"$WIN_TITLE"'
    click $((DX + backTabX)) $((DY + tabY))
    shot "cell-back-$1" >/dev/null
}
open_cell_dialog first
cellBack="$SCREEN_ARTEFACTS/cell-back-first.png"
check text "$cellBack" $((DX + spreadX - 60)) $((DY + spreadY - 10)) 100 20
check text "$cellBack" $((DX + changeX - 40)) $((DY + changeY - 9)) 80 18
pick $spreadX $spreadY Down Return
spreadPic="$(shot never-spread)"
read -r _ _ _ _ n <<<"$(changed_in "$cellBack" "$spreadPic" $(box x "$spreadBox"))"
expect "the spread list shows \"Never spread\" ($n pixels)" '[ "${n:-0}" -gt 20 ]'
pick_green $((DX + changeX)) $((DY + changeY)) object
objPic="$(shot object-green)"
expect "the object's colour button shows green" '[ "$(greens "$objPic" $(box x "$objColorBox"))" -gt 20 ]'
close_dialog "$CELL_ID" "the cell dialog"
click $((APP_X + 800)) $((APP_Y + 420))
away
read -r x y w h n <<<"$("$SCREEN_JUDGE" count "$(shot cell-green)" "$tableL" $((tableT + 18)) $((tableW + 40)) 22 $green 8)"
expect "the cell's text stands on green in the doc ($x,$y ${w}x$h, $n pixels)" '[ "${n:-0}" -gt 40 ]'

# ---- the item's text back and its frame's geometry
put $((APP_X + 650)) $((APP_Y + 120)) "Item"
away
itemPic="$(shot item)"
read -r itemX itemY itemW itemH _ <<<"$("$SCREEN_JUDGE" inkbox "$itemPic" $((APP_X + 560)) $((APP_Y + 80)) 300 100)"
open_item_dialog() {
    window_of "the item's popup ($1)" click $((itemX + itemW / 2)) $((itemY + itemH / 2)) 3 || screen_end
    window_of "the item dialog ($1)" menu_row 297 || screen_end
    ITEM_ID=$WIN_ID DX=$WIN_X DY=$WIN_Y DW=$WIN_W
    shot "item-dialog-$1" >/dev/null
}
open_item_dialog first
headPic="$SCREEN_ARTEFACTS/item-dialog-first.png"
check text "$headPic" $((DX + imageX - 50)) $((DY + imageY - 9)) 100 18
check text "$headPic" $((DX + posmaX - 30)) $((DY + posmaY - 9)) 60 18
window_of "the list-marker dialog" click $((DX + posmaX)) $((DY + posmaY)) || screen_end
check text "$(shot list-marker)" $((WIN_X + 4)) $((WIN_Y + 4)) $((WIN_W - 8)) 60
close_dialog "$WIN_ID" "the list-marker dialog"
window_of "the image dialog" click $((DX + imageX)) $((DY + imageY)) || screen_end
shot image-dialog >/dev/null
close_dialog "$WIN_ID" "the image dialog"
pick_green $((DX + textBackX)) $((DY + textBackY)) text
expect "the text back's button shows green" '[ "$(greens "$(shot text-back)" $((DX + textBackX - 10)) $((DY + textBackY - 10)) 20 20)" -gt 10 ]'
click $((DX + frameTabX)) $((DY + tabY))
check text "$(shot frame-page)" $((DX + kindX - 50)) $((DY + kindY - 10)) 100 20
pick $kindX $kindY Down Down Return
roundedPic="$(shot frame-rounded)"
# The page grew with the group: the dialog is as wide as it is now.
DW=$(app_windows | awk -v id="$ITEM_ID" '$1 == id { print $4 }')
# The group of the corner, with its caption, W and H, and "Reset".
check text "$roundedPic" $((DX + 10)) $((DY + cornerWY - 40)) 140 18
check text "$roundedPic" $((DX + DW - resetX - 20)) $((DY + resetY - 9)) 40 18
click $((DX + cornerWX)) $((DY + cornerWY))
keys ctrl+a
typed "200"
keys Return
cornerPic="$(shot corner-200)"
read -r _ _ _ _ n <<<"$(changed_in "$roundedPic" "$cornerPic" $(box x "$cornerBox"))"
expect "W shows the typed corner width ($n pixels)" '[ "${n:-0}" -gt 10 ]'
close_dialog "$ITEM_ID" "the item dialog"
away
# Opened again, the Frame page shows the width kept, as the picture to find after the restart.
open_item_dialog kept
click $((DX + frameTabX)) $((DY + tabY))
keptPic="$(shot frame-kept)"
close_dialog "$ITEM_ID" "the item dialog"
away
read -r x y w h n <<<"$("$SCREEN_JUDGE" count "$(shot item-green)" $((itemX - 20)) $((itemY - 20)) $((itemW + 40)) $((itemH + 40)) $green 8)"
expect "the item's text stands on green in the doc ($x,$y ${w}x$h, $n pixels)" '[ "${n:-0}" -gt 40 ]'
app_end "with the colours and the corner"

# ---- after the restart
app_start || screen_end
shot_until restart '[ "$(canvas_change "$empty" "$pic" | cut -d" " -f5)" -gt 30 ]' >/dev/null
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" count "$SCREEN_ARTEFACTS/restart.png" $((tableL - 10)) $((tableT - 10)) $((tableW + 20)) 40 $green 8)"
expect "the caption text stands on green again ($n pixels)" '[ "${n:-0}" -gt 40 ]'
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" count "$SCREEN_ARTEFACTS/restart.png" $((itemX - 20)) $((itemY - 20)) $((itemW + 40)) $((itemH + 40)) $green 8)"
expect "the item's text stands on green again ($n pixels)" '[ "${n:-0}" -gt 40 ]'

open_table_dialog again
expect "the Back button still shows green" '[ "$(greens "$(shot caption-back-again)" $((DX + backX - 10)) $((DY + backY - 10)) 20 20)" -gt 10 ]'
close_dialog "$TABLE_ID" "the table dialog"

into_cell
keys Escape
open_cell_dialog again
backAgain="$SCREEN_ARTEFACTS/cell-back-again.png"
expect "the spread list still shows \"Never spread\"" 'same_in "$spreadPic" "$backAgain" "$spreadBox"'
expect "the object's colour button still shows green" '[ "$(greens "$backAgain" $(box x "$objColorBox"))" -gt 20 ]'
close_dialog "$CELL_ID" "the cell dialog"

open_item_dialog again
expect "the text back's button still shows green" '[ "$(greens "$SCREEN_ARTEFACTS/item-dialog-again.png" $((DX + textBackX - 10)) $((DY + textBackY - 10)) 20 20)" -gt 10 ]'
click $((DX + frameTabX)) $((DY + tabY))
frameAgain="$(shot frame-again)"
expect "W still shows the typed corner width" 'same_in "$keptPic" "$frameAgain" "$cornerBox"'
click $((DX + DW - resetX)) $((DY + resetY))
read -r _ _ _ _ n <<<"$(changed_in "$frameAgain" "$(shot frame-reset)" $(box x "$cornerBox"))"
expect "Reset gives the corner its default width back ($n pixels)" '[ "${n:-0}" -gt 10 ]'
close_dialog "$ITEM_ID" "the item dialog"

screen_end
