#!/usr/bin/env bash
# The doc window's own controls as a person meets them: the font box of the tool bar names the
# font of the text selected (two texts in two fonts, each clicked in turn); "1st Show" ticked in
# the "Main Alpha Box" opens it whenever the doc is shown again ("Top-Doc" after F2 left it); a
# DKest attached to an item opens its editor, whose "Run DKest" runs the DKest's script (its error
# in the "Scriptlet message" window), "Go to DKest" brings the DKest's doc back after F2 left it and
# "Close this DKest Editor" closes it. After a restart the doc opens its main text again when
# shown, its box still ticked, and "Edit DKest" shows the DKest as it was left.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14 docsMenuX=62 topDocY=42 fontArrowX=692
# The name part of the tool bar's font box (the size stands right of it).
fontBox="552 5 95 18"
# The "1st Show" box in the Main Alpha Box's client area, and the square of its tick.
firstShowX=459 firstShowY=17 tickBox="452 10 14 14"
# Rows of the item's popup and of its sub-menus from their tops.
otherPropsY=319 dkestY=341 attachNewDkestY=154 editDkestY=33
# The DKest editor's client area: its three buttons after the standard tool bar, and the cell of
# its Kest.
modeBtnY=39 goDkestX=195 runDkestX=273 closeDkestX=383 kestCellX=38 kestCellY=86

font_box() { local b=($fontBox); echo $((APP_X + b[0])) $((APP_Y + b[1])) "${b[2]}" "${b[3]}"; }
tick_box() { local b=($tickBox); echo $((WIN_X + b[0])) $((WIN_Y + b[1])) "${b[2]}" "${b[3]}"; }
changed_pixels() { changed_in "$@" | cut -d' ' -f5; }
caption() { app_main_window | cut -d' ' -f7-; }

# Selects the text whose ink is at X Y (client coordinates) and pictures the tool bar as NAME.
select_text() {
    click $((APP_X + $1)) $((APP_Y + $2))
    away
    shot "$3"
}

# The entry at Y of the docs menu.
docs_entry() {
    open_menu "docsMenu-$1" $((APP_X + docsMenuX)) $((APP_Y + barY)) || return 1
    click $((MENU_X + 30)) $((MENU_Y + $2))
    wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$MENU_ID "' || screen_fail "the docs menu stayed open ($1)"
    app_idle
}

# "Top-Doc" shows the first doc, which opens its Main Alpha Box; sets WIN_ID WIN_X WIN_Y.
top_doc_opens_main_text() {
    window_of "the Main Alpha Box on showing the doc ($1)" docs_entry "$1" $topDocY || return 1
    expect "showing the doc opened its main text ($1, title: $WIN_TITLE)" 'grep -q "Main Alpha Box" <<<"$WIN_TITLE"'
    expect "the window shows the first doc again ($1: $(caption))" '[ "$(caption)" = "New Doc - Trevix" ]'
}

# The popup of the item "Alpha" at the script's itemX itemY, and in it the entry at Y, whose sub-menu
# opens; sets MENU_ID MENU_X MENU_Y to the sub-menu.
item_submenu() {
    open_menu "$1-popup" "$itemX" "$itemY" 3 || return 1
    open_menu "$1" $((MENU_X + 50)) $((MENU_Y + $2))
}

# The DKest editor from the action given; sets EDITOR_ID and DX DY to its client area.
open_dkest_editor() {
    local name=$1
    shift
    window_of "the DKest editor ($name)" "$@" || return 1
    EDITOR_ID=$WIN_ID DX=$WIN_X DY=$WIN_Y
    expect "the DKest editor shows the DKest's doc ($name, title: $WIN_TITLE)" 'grep -q "^DKest - Trevix" <<<"$WIN_TITLE"'
    # Its three buttons in the tool bar's second row.
    EDITOR_PIC="$(shot "dkest-editor-$name")"
    check text "$EDITOR_PIC" $((DX + 160)) $((DY + modeBtnY - 9)) 305 18
}
# The Kest's cell in the DKest editor.
kest_cell() { echo $((DX + 6)) $((DY + kestCellY - 8)) 64 16; }
editor_title() { app_windows | grep "^$EDITOR_ID " | cut -d' ' -f7-; }

app_start || screen_end
type_item 300 200 "Alpha"

# ---- the font box follows the selected text: "Mono" in another font, "Sans" in the preferred one
click $((APP_X + 300)) $((APP_Y + 300))
keys Insert
typed "Mono"
keys shift+Home
pick_font $fontArrowX "Nimbus Mono"
click $((APP_X + 700)) $((APP_Y + 400))
away
type_item 300 360 "Sans"
shown="$(shot texts)"
read -r monoX monoY monoW monoH _ <<<"$("$SCREEN_JUDGE" inkbox "$shown" $((APP_X + 290)) $((APP_Y + 280)) 120 40)"
read -r sansX sansY sansW sansH _ <<<"$("$SCREEN_JUDGE" inkbox "$shown" $((APP_X + 290)) $((APP_Y + 340)) 120 40)"
expect "both texts show (Mono ${monoW:-0} px, Sans ${sansW:-0} px wide)" '[ "${monoW:-0}" -gt 10 ] && [ "${sansW:-0}" -gt 10 ]'
monoPic="$(select_text $((monoX - APP_X + monoW / 2)) $((monoY - APP_Y + monoH / 2)) font-mono)"
check text "$monoPic" $(font_box)
sansPic="$(select_text $((sansX - APP_X + sansW / 2)) $((sansY - APP_Y + sansH / 2)) font-sans)"
monoAgain="$(select_text $((monoX - APP_X + monoW / 2)) $((monoY - APP_Y + monoH / 2)) font-mono-again)"
n=$(changed_pixels "$monoPic" "$sansPic" $(font_box))
expect "the font box names another font for the other text ($n pixels changed)" '[ "${n:-0}" -gt 20 ]'
n=$(changed_pixels "$monoPic" "$monoAgain" $(font_box))
expect "the font box names the first text's font again when it is selected again ($n pixels changed)" '[ "$n" = 0 ]'

# ---- "1st Show" in the Main Alpha Box
click $((APP_X + 700)) $((APP_Y + 400))
window_of "the Main Alpha Box" keys F4 || screen_end
expect "F4 opened the Main Alpha Box (title: $WIN_TITLE)" 'grep -q "Main Alpha Box" <<<"$WIN_TITLE"'
unticked="$(shot first-show-unticked)"
click $((WIN_X + firstShowX)) $((WIN_Y + firstShowY))
ticked="$(shot first-show-ticked)"
n=$(changed_pixels "$unticked" "$ticked" $(tick_box))
expect "\"1st Show\" shows its tick ($n pixels changed)" '[ "${n:-0}" -gt 5 ]'
escape_closes "the Main Alpha Box"

# F2 on "Alpha" shows its new linked doc, which does not ask for its main text; "Top-Doc" shows the
# first doc again, and its Main Alpha Box opens with it.
read -r ax ay aw ah _ <<<"$("$SCREEN_JUDGE" inkbox "$shown" $((APP_X + 290)) $((APP_Y + 185)) 120 40)"
itemX=$((ax + aw / 2)) itemY=$((ay + ah / 2))
click "$itemX" "$itemY"
keys F2
app_idle
expect "F2 shows the linked doc ($(caption))" '[ "$(caption)" = "Alpha - Trevix" ]'
expect "the linked doc opens no main text ($(app_windows | wc -l) windows)" '[ "$(app_windows | wc -l)" -eq 1 ]'
top_doc_opens_main_text "top-doc" && escape_closes "the Main Alpha Box"

# ---- the DKest editor and its three buttons
item_submenu other-properties $otherPropsY || screen_end
open_dkest_editor new click $((MENU_X + 40)) $((MENU_Y + attachNewDkestY)) || screen_end
emptyEditor=$EDITOR_PIC
click $((DX + kestCellX)) $((DY + kestCellY))
keys Insert
typed "zzz"
click $((DX + 500)) $((DY + 350))
n=$(changed_pixels "$emptyEditor" "$(shot dkest-typed)" $(kest_cell))
expect "the DKest's cell shows the typed script ($n pixels changed)" '[ "${n:-0}" -gt 20 ]'
window_of "the Scriptlet message of \"Run DKest\"" click $((DX + runDkestX)) $((DY + modeBtnY)) || screen_end
expect "\"Run DKest\" ran the script and told its error (title: $WIN_TITLE)" 'grep -q "Scriptlet message" <<<"$WIN_TITLE"'
close_by_manager "$WIN_ID"
gone "$WIN_ID" "the Scriptlet message"
# An item of the DKest's doc leads elsewhere with F2; "Go to DKest" comes back.
click $((DX + 300)) $((DY + 250))
keys Insert
typed "Echo"
click $((DX + 500)) $((DY + 350))
click $((DX + 310)) $((DY + 250))
keys F2
app_idle
expect "F2 in the DKest editor shows the linked doc ($(editor_title))" 'grep -q "^Echo - Trevix" <<<"$(editor_title)"'
click $((DX + goDkestX)) $((DY + modeBtnY))
app_idle
expect "\"Go to DKest\" shows the DKest's doc again ($(editor_title))" 'grep -q "^DKest - Trevix" <<<"$(editor_title)"'
click $((DX + closeDkestX)) $((DY + modeBtnY))
gone "$EDITOR_ID" "the DKest editor after \"Close this DKest Editor\""
app_end "with the DKest and the ticked box"

# ---- after the restart
app_start || screen_end
expect "the doc shown at the start opens no main text ($(app_windows | wc -l) windows)" '[ "$(app_windows | wc -l)" -eq 1 ]'
# The doc shown at the start is the one visited last; the first doc is shown again from another.
if [ "$(caption)" = "New Doc - Trevix" ]; then
    click "$itemX" "$itemY"
    keys F2
    app_idle
fi
top_doc_opens_main_text "after the restart" || screen_end
n=$(changed_pixels "$unticked" "$(shot first-show-again)" $(tick_box))
expect "\"1st Show\" is still ticked after the restart ($n pixels changed against the unticked box)" '[ "${n:-0}" -gt 5 ]'
escape_closes "the Main Alpha Box"
item_submenu dkest-menu $dkestY || screen_end
open_dkest_editor "after the restart" click $((MENU_X + 30)) $((MENU_Y + editDkestY)) || screen_end
n=$(changed_pixels "$emptyEditor" "$EDITOR_PIC" $(kest_cell))
expect "the DKest's cell shows the script typed before the restart ($n pixels changed)" '[ "${n:-0}" -gt 20 ]'
click $((DX + closeDkestX)) $((DY + modeBtnY))
gone "$EDITOR_ID" "the DKest editor after the restart"

screen_end
