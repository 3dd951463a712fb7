#!/usr/bin/env bash
# Changes show with the next paint, with no scroll or other action in between: a title
# replacement typed into the doc's settings is the window's caption once the dialog closes, and
# a larger size or another font given to selected text redraws the item at once.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
largerX=718    # "A+"
fontArrowX=692  # the font-name box's arrow

app_start || screen_end
started="$(shot start)"

# A picture of the canvas after the view was made to draw again (a scroll down and back): what a
# person would have had to do to see a change that did not show by itself.
redrawn() {
    xdotool mousemove --sync $((APP_X + 600)) $((APP_Y + 300)) click 5 click 4
    shot "$1"
}
canvas_change() { "$SCREEN_JUDGE" changed "$1" "$2" "$APP_X" $((APP_Y + 32)) 1000 470; }

# ---- the doc's title: "Title Replacement" on the "Doc names" page of the doc's settings
open_and_check canvasMenu click $((APP_X + 500)) $((APP_Y + 300)) 3
open_and_check docSettings click $((WIN_X + 30)) $((WIN_Y + WIN_H - 10))
wait_active "$WIN_ID" "the doc's settings"
click $((WIN_X + 278)) $((WIN_Y + 24))   # the "Doc names" tab
click $((WIN_X + 319)) $((WIN_Y + 197))  # the "Title Replacement" field
typed "Garden Notes"
shot title-typed >/dev/null
click $((WIN_X + WIN_W - 52)) $((WIN_Y + WIN_H - 23))  # "Close"
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -eq 1 ]'
titled="$(shot title-closed)"
caption="$(xdotool getwindowname "$APP_WIN")"
expect "the caption is the new title once the dialog closes (\"$caption\")" '[ "$caption" = "Garden Notes - Trevix" ]'
# Against the start, when the window was active as well: only the caption's text differs.
read -r _ _ w _ n <<<"$("$SCREEN_JUDGE" changed "$started" "$titled" "$APP_X" $((APP_Y - 20)) "$APP_W" 20)"
expect "the title bar shows the new caption ($n pixels over $w px changed)" '[ "$n" -gt 50 ] && [ "$w" -lt $((APP_W / 2)) ]'

# ---- a size and a font for selected text
textX=$((APP_X + 300)) textY=$((APP_Y + 200))
click $textX $textY
keys Insert
typed "Hello"
plain="$(shot text-typed)"
read -r _ _ _ h0 _ <<<"$("$SCREEN_JUDGE" inkbox "$plain" $((textX - 20)) $((textY - 40)) 45 150)"
keys shift+Home
for _ in 1 2 3 4 5; do click $((APP_X + largerX)) $((APP_Y + barY)); done
larger="$(shot text-larger)"
# "He" alone: the selection's corner mark sits past the word's end.
read -r _ _ _ h1 _ <<<"$("$SCREEN_JUDGE" inkbox "$larger" $((textX - 20)) $((textY - 40)) 45 150)"
expect "five size steps draw the text taller at once ($h0 px, then $h1 px)" '[ "$h0" -gt 0 ] && [ "$h1" -ge $((h0 * 5 / 4)) ]'
read -r _ _ _ _ n <<<"$(canvas_change "$larger" "$(redrawn text-larger-redrawn)")"
expect "nothing more shows after a redraw of the larger text ($n pixels changed)" '[ "$n" -eq 0 ]'

pick_font $fontArrowX "Nimbus Mono"
mono="$(shot text-font)"
read -r _ _ _ _ n <<<"$(canvas_change "$larger" "$mono")"
expect "another font redraws the text at once ($n pixels changed)" '[ "$n" -gt 50 ]'
read -r _ _ _ _ n <<<"$(canvas_change "$mono" "$(redrawn text-font-redrawn)")"
expect "nothing more shows after a redraw in the new font ($n pixels changed)" '[ "$n" -eq 0 ]'

screen_end
