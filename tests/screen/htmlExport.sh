#!/usr/bin/env bash
# "Export as HTML" as a person meets it: a doc holding a "Line chart" and a rectangle from the
# insert dialog and an item whose linked doc was made with F2 (and left with R), exported from
# the main menu's "Export" into a typed folder. The page is named after the doc, the chart and
# the rectangle are pictures in its companion folder, each shown as wide as it is in the doc (some
# 230 and 90 pixels), and the item's link leads to the page its linked doc gets when it is
# exported too.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
mainMenuX=12
outDir="$SCREEN_TOP/html"
mkdir -p "$outDir"

# Rows of the insert dialog: the tree's nodes (all open) and the list's entries, from the
# dialog's top.
shapesDiverseY=147 dataChartsY=105
firstEntryY=27 entryStep=18

docs() { find "$SCREEN_HOME" -path '*/LibFocs/*.fc' -type f 2>/dev/null; }

# NAME X Y NODE-Y ENTRY: clicks the canvas at client X Y, opens the insert dialog there and
# chooses the ENTRY-th entry (from 0) of the node; sets INK (X Y W H N of what came).
insert_at() {
    local before
    away
    before="$(shot "$1-before")"
    click $((APP_X + $2)) $((APP_Y + $3))
    open_and_check "$1-dialog" keys F11 || return 1
    click $((WIN_X + 79)) $((WIN_Y + $4))
    click $((WIN_X + 270)) $((WIN_Y + firstEntryY + $5 * entryStep))
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "$1: the insert dialog did not close"
    away
    INK="$(changed_in "$before" "$(shot "$1")" $((APP_X + $2 - 20)) $((APP_Y + 32)) 400 300)"
}

app_start || screen_end

# ---- the doc: a chart, a rectangle and an item with a linked doc
insert_at chart 60 60 $dataChartsY 0 || screen_end
read -r _ _ chartW _ n <<<"$INK"
expect "the line chart shows (${chartW} pixels wide, $n pixels)" '[ "$n" -gt 1500 ] && [ "$chartW" -gt 180 ]'
insert_at rectangle 500 60 $shapesDiverseY 3 || screen_end
read -r _ _ rectW _ n <<<"$INK"
expect "the rectangle shows (${rectW} pixels wide, $n pixels)" '[ "$n" -gt 100 ] && [ "$rectW" -gt 40 ]'
click $((APP_X + 500)) $((APP_Y + 300))
keys Insert
typed "Next steps"
click $((APP_X + 900)) $((APP_Y + 420))
click $((APP_X + 510)) $((APP_Y + 300))
firstDoc="$(shot first-doc)"
firstId="$(basename "$(docs | head -1)" .fc)"
keys F2
linked="$(shot linked-doc)"
read -r _ _ _ _ n <<<"$(changed_in "$firstDoc" "$linked" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "F2 shows the item's new linked doc (changed ink $n)" '[ "$n" -gt 100 ]'
linkedId="$(docs | xargs -n1 basename | sed 's/\.fc$//' | grep -v "^$firstId$" | head -1)"
# R on the canvas goes back to the doc that was shown before.
keys r
back="$(shot back)"
read -r _ _ _ _ n <<<"$(changed_in "$firstDoc" "$back" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "R shows the first doc again ($n pixels differ)" '[ "$n" -lt 200 ]'
expect "the two docs are in the library ($firstId, $linkedId)" '[ -n "$firstId" ] && [ -n "$linkedId" ]'

# ---- "Export" / "Export as HTML" of the viewed doc into the typed folder
open_and_check mainMenu click $((APP_X + mainMenuX)) $((APP_Y + barY)) || screen_end
open_and_check exportMenu click $((WIN_X + 40)) $((WIN_Y + 55)) || screen_end
open_and_check htmlDialog click $((WIN_X + 40)) $((WIN_Y + 33)) || screen_end
expect "the dialog is the HTML export's" 'app_windows | grep "^$WIN_ID " | grep -q "Export as HTML"'
dlgX=$WIN_X dlgY=$WIN_Y dlgId=$WIN_ID
wait_active "$dlgId" "the HTML export"
# "Docs": the doc choice shows "Viewed Doc"; the destination path below it, then "Export".
click $((dlgX + 180)) $((dlgY + 104))
typed "$outDir"
before="$(app_windows)"
click $((dlgX + 83)) $((dlgY + 565))
page="$outDir/$firstId.html"
wait_until $SCREEN_PATIENCE "[ -s '$page' ] && grep -q '</html>' '$page'" || screen_fail "the export wrote no page ($page)"
if line="$(new_window "$before")"; then
    read -r _ x y w h _ <<<"$line"
    check text "$(shot exported)" $((x + 4)) $((y + 4)) $((w - 8)) $((h / 2))
fi
close_windows "the export's progress" 2
close_windows "the HTML export" 1
cp "$page" "$SCREEN_ARTEFACTS/" 2>/dev/null

# ---- what the page holds
html="$(cat "$page" 2>/dev/null)"
# The pictures' widths in the page, in the order written: the chart (higher in the doc), then the
# rectangle.
mapfile -t widths < <(grep -o '<img src="[^"]*" style="width: [0-9]*px' <<<"$html" | sed 's/.*width: \([0-9]*\)px/\1/')
mapfile -t sources < <(grep -o '<img src="[^"]*"' <<<"$html" | sed 's/<img src="\(.*\)"/\1/')
expect "the page shows two pictures (${#widths[@]}: ${widths[*]})" '[ "${#widths[@]}" -eq 2 ]'
# In CSS pixels of 96 to the inch, which the screen's canvas shows a little smaller.
about() { [ $(($1 * 100)) -ge $(($2 * 85)) ] && [ $(($1 * 100)) -le $(($2 * 125)) ]; }
expect "the chart's picture is as wide as the chart on the screen (${widths[0]:-none} against $chartW)" \
    'about "${widths[0]:-0}" "$chartW"'
expect "the rectangle's picture is as wide as the rectangle on the screen (${widths[1]:-none} against $rectW)" \
    'about "${widths[1]:-0}" "$rectW"'
for src in "${sources[@]}"; do
    expect "the picture $src lies in the page's companion folder" '[ "${src%%/*}" = "${firstId}_files" ] && [ -s "$outDir/$src" ]'
done
expect "the item's text is in the page" 'grep -q "Next&#xA0;steps\|Next steps" <<<"$html"'
expect "the item's link leads to the page its linked doc gets ($linkedId.html)" \
    'grep -q "href=\"$linkedId.html\"" <<<"$html"'
expect "only the viewed doc was exported" '[ "$(find "$outDir" -maxdepth 1 -name "*.html" | wc -l)" -eq 1 ]'
screen_end
