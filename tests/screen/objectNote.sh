#!/usr/bin/env bash
# The notes as a person keeps them: an item's note typed into the note text box of the lower pane,
# an item put into the note's canvas beside it, and the doc's own text typed into the "Main Alpha
# Box" (F4). Each shows again when the item is selected again, after the window went to another
# doc and came back (the item's "Go to Linked Doc" and back through "Pre-Docs"), and after the end
# and a restart; the Main Alpha Box is left open at the end.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"


app_start || screen_end
bar="$(note_splitter_row "$(shot start)")"
expect "the note panel stands below the doc (splitter at ${bar:-none})" '[ -n "$bar" ]'
[ -n "$bar" ] || screen_end
# The note text box: the right part of the note panel.
boxX=$((APP_X + APP_W * 3 / 4))
boxY=$((bar + 40))
region() { echo $((APP_X + 320)) $((bar + 8)) $((APP_W - 360)) 90; }
itemX=$((APP_X + 160)) itemY=$((APP_Y + 127))

# The dark pixels of text that the Main Alpha Box WIN_ID shows in its text area (below its tool
# bar), pictured as NAME; the caret alone gives a few.
main_text_ink() {
    local pic
    pic="$(shot "$1")"
    read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" count "$pic" $((WIN_X + 8)) $((WIN_Y + 50)) $((WIN_W - 16)) $((WIN_H - 60)) 000000 100)"
    echo "${n:-0}"
}
open_main_text() {
    click $((APP_X + 600)) $((APP_Y + 300))
    away
    window_of "the Main Alpha Box ($1)" keys F4
}

put $((APP_X + 150)) $((APP_Y + 120)) "Milk"
# ---- the doc's own text
open_main_text "first" || screen_end
ink="$(main_text_ink main-empty)"
expect "the Main Alpha Box of a new doc is empty ($ink dark pixels)" '[ "$ink" -lt 10 ]'
click $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 2))
typed "Plan the week"
ink="$(main_text_ink main-typed)"
expect "the Main Alpha Box shows what was typed ($ink dark pixels)" '[ "$ink" -gt 30 ]'
keys F4
gone "$WIN_ID" "the Main Alpha Box (F4)"

# ---- the item's note
wait_active "$APP_WIN" "the main window after the Main Alpha Box"
away
click $itemX $itemY
selected="$(shot selected)"
click $boxX $boxY
typed "Buy two bottles"
click $((APP_X + 600)) $((APP_Y + 300))
away
click $itemX $itemY
again="$(shot again)"
read -r _ _ _ _ noteInk <<<"$(changed_in "$selected" "$again" $(region))"
noteInk=${noteInk:-0}
expect "the item selected again shows its note ($noteInk pixels of ink in the note box)" '[ "$noteInk" -gt 60 ]'
# An item in the note's own canvas (the note view, left in the note panel).
noteViewX=$((APP_X + 120)) noteViewY=$((bar + 40))
click $noteViewX $noteViewY
keys Insert
typed "Eggs"
click $((APP_X + 280)) $((bar + 80))
noteCanvas="$(shot note-canvas)"
canvas_region() { echo $((APP_X + 4)) $((bar + 8)) 300 90; }
read -r _ _ _ _ canvasInk <<<"$(changed_in "$selected" "$noteCanvas" $(canvas_region))"
canvasInk=${canvasInk:-0}
expect "the note's canvas shows the item typed there ($canvasInk pixels)" '[ "$canvasInk" -gt 40 ]'
# More of the note, and straight on to another doc from the item's menu.
click $boxX $boxY
keys ctrl+End
typed " today"

# ---- another doc and back
firstDoc="$(shot first-doc)"
go_to_linked_doc linked-doc $((itemX - APP_X)) $((itemY - APP_Y)) || screen_end
linkedDoc=$PIC
read -r _ _ _ _ n <<<"$(canvas_change "$firstDoc" "$linkedDoc")"
expect "the item's \"Go to Linked Doc\" shows its new linked doc (changed ink ${n:-0})" '[ "${n:-0}" -gt 10 ]'
# The text belongs to its doc: the linked doc's own is empty.
open_main_text "in the linked doc" || screen_end
ink="$(main_text_ink main-linked)"
expect "the linked doc's Main Alpha Box is empty ($ink dark pixels)" '[ "$ink" -lt 10 ]'
keys F4
gone "$WIN_ID" "the linked doc's Main Alpha Box (F4)"
wait_active "$APP_WIN" "the main window after the linked doc's Main Alpha Box"
window_of "Pre-Docs" keys e || screen_end
click $((WIN_X + WIN_W / 2)) $((WIN_Y + 52))
app_idle
keys F2
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "F2 did not close the pre-docs window"
back="$(shot back)"
read -r _ _ _ _ n <<<"$(canvas_change "$linkedDoc" "$back")"
expect "the window shows the first doc again (changed ink ${n:-0})" '[ "${n:-0}" -gt 10 ]'
away
click $itemX $itemY
backSelected="$(shot back-selected)"
read -r _ _ _ _ m <<<"$(changed_in "$selected" "$backSelected" $(region))"
expect "after the doc came back the item shows its note with what was typed last ($m pixels of ink in the note box, $noteInk before)" \
    '[ "${m:-0}" -gt $((noteInk + 30)) ]'
noteInk=${m:-0}
read -r _ _ _ _ m <<<"$(changed_in "$selected" "$backSelected" $(canvas_region))"
expect "after the doc came back the note's canvas shows its item (${m:-0} pixels, $canvasInk before)" '[ "${m:-0}" -gt $((canvasInk / 2)) ]'
open_main_text "after the doc came back" || screen_end
ink="$(main_text_ink main-back)"
expect "after the doc came back the Main Alpha Box shows its text ($ink dark pixels)" '[ "$ink" -gt 30 ]'
# More text, and the box left open while the program ends.
click $((WIN_X + WIN_W - 20)) $((WIN_Y + WIN_H - 20))
keys ctrl+End
typed " and Sunday"
longer="$(main_text_ink main-longer)"
expect "the Main Alpha Box shows the longer text ($longer dark pixels, $ink before)" '[ "$longer" -gt $((ink + 30)) ]'
app_end first

app_start || screen_end
click $itemX $itemY
restarted="$(shot restarted)"
read -r _ _ _ _ m <<<"$(changed_in "$selected" "$restarted" $(region))"
expect "after a restart the item's note shows again ($m pixels of ink, $noteInk before)" '[ "${m:-0}" -gt $((noteInk - 20)) ]'
read -r _ _ _ _ m <<<"$(changed_in "$selected" "$restarted" $(canvas_region))"
expect "after a restart the note's canvas shows its item (${m:-0} pixels, $canvasInk before)" '[ "${m:-0}" -gt $((canvasInk / 2)) ]'
open_main_text "after a restart" || screen_end
ink="$(main_text_ink main-restarted)"
expect "after a restart the Main Alpha Box shows the doc's text as it was left open ($ink dark pixels, $longer before)" \
    '[ "$ink" -gt $((longer - 20)) ]'
screen_end
