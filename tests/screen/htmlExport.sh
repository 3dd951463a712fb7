#!/usr/bin/env bash
# "Export as HTML" as a person meets it: a doc holding a "Line chart" and a rectangle from the
# insert dialog and an item whose linked doc was made with F2 (and left with R), exported from
# the main menu's "Export" into a typed folder. The page is named after the doc, the chart and
# the rectangle are pictures in its companion folder, each shown as wide as it is in the doc (some
# 230 and 90 pixels), and the item's link leads to the page its linked doc gets when it is
# exported too. The page then opens in a browser (headless Chromium): every picture loads at its
# width, the item's text shows, and a click on the item's link opens the linked doc's page with
# that doc's text.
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
# The linked doc gets a text of its own, which its page shows.
click $((APP_X + 300)) $((APP_Y + 200))
keys Insert
typed "Details"
click $((APP_X + 900)) $((APP_Y + 420))
linkedId="$(docs | xargs -n1 basename | sed 's/\.fc$//' | grep -v "^$firstId$" | head -1)"
# R on the canvas goes back to the doc that was shown before.
keys r
back="$(shot back)"
read -r _ _ _ _ n <<<"$(changed_in "$firstDoc" "$back" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "R shows the first doc again ($n pixels differ)" '[ "$n" -lt 200 ]'
expect "the two docs are in the library ($firstId, $linkedId)" '[ -n "$firstId" ] && [ -n "$linkedId" ]'

# ---- "Export" / "Export as HTML" of the viewed doc into the typed folder
# NAME ID: exports the viewed doc, whose id is ID, through the main menu; sets PAGE.
export_viewed() {
    local name=$1 before line x y w h dlgX dlgY dlgId
    open_and_check "$name-mainMenu" click $((APP_X + mainMenuX)) $((APP_Y + barY)) || return 1
    open_and_check "$name-exportMenu" click $((WIN_X + 40)) $((WIN_Y + 55)) || return 1
    open_and_check "$name-htmlDialog" click $((WIN_X + 40)) $((WIN_Y + 33)) || return 1
    expect "the dialog is the HTML export's" 'app_windows | grep "^$WIN_ID " | grep -q "Export as HTML"'
    dlgX=$WIN_X dlgY=$WIN_Y dlgId=$WIN_ID
    wait_active "$dlgId" "the HTML export"
    # "Docs": the doc choice shows "Viewed Doc"; the destination path below it, then "Export".
    click $((dlgX + 180)) $((dlgY + 104))
    keys ctrl+a
    typed "$outDir"
    before="$(app_windows)"
    click $((dlgX + 83)) $((dlgY + 565))
    PAGE="$outDir/$2.html"
    wait_until $SCREEN_PATIENCE "[ -s '$PAGE' ] && grep -q '</html>' '$PAGE'" || screen_fail "the export wrote no page ($PAGE)"
    if line="$(new_window "$before")"; then
        read -r _ x y w h _ <<<"$line"
        check text "$(shot "$name-exported")" $((x + 4)) $((y + 4)) $((w - 8)) $((h / 2))
    fi
    close_windows "the export's progress" 2
    close_windows "the HTML export" 1
}
export_viewed first "$firstId" || screen_end
page=$PAGE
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

# ---- the linked doc exported beside it (F2 on the item shows it)
click $((APP_X + 510)) $((APP_Y + 300))
keys F2
shot linked-again >/dev/null
export_viewed linked "$linkedId" || screen_end
cp "$PAGE" "$SCREEN_ARTEFACTS/" 2>/dev/null

# ---- the page in a browser: its screenshot, the boxes its pictures, link and text take there
browser="$SCREEN_ARTEFACTS/browser"
mkdir -p "$browser"
shown="$(python3 "$(dirname "$0")/pageInBrowser.py" "$page" "$browser" --text "Next steps" \
    --follow "$linkedId.html" --patience "$SCREEN_PATIENCE")" || screen_fail "the browser did not show the page"
echo "$shown" >"$browser/boxes.txt"
i=0
while read -r kind src x y w h loaded natural; do
    [ "$kind" = image ] || continue
    expect "the browser loads the picture $src (loaded $loaded, $natural pixels wide)" '[ "$loaded" = 1 ] && [ "$natural" -gt 0 ]'
    expect "the browser shows $src as wide as the page says (${w} against ${widths[$i]:-none})" '[ "$w" = "${widths[$i]:-}" ]'
    # On the screenshot the picture's ink spans its box.
    read -r _ _ iw _ n <<<"$("$SCREEN_JUDGE" inkbox "$browser/page.png" "$x" "$y" "$w" "$h")"
    expect "the screenshot shows $src across its width (ink ${iw:-0} of $w pixels, $n pixels)" \
        '[ $((${iw:-0} * 10)) -ge $((w * 9)) ] && [ "${n:-0}" -gt $((w / 2)) ]'
    i=$((i + 1))
done <<<"$shown"
expect "the browser shows both pictures ($i)" '[ "$i" -eq 2 ]'
read -r _ _ x y w h <<<"$(grep "^text " <<<"$shown")"
expect "the browser lays out the item's text" '[ -n "${w:-}" ]'
[ -n "${w:-}" ] && check text "$browser/page.png" $((x - 2)) $((y - 2)) $((w + 4)) $((h + 4))
expect "a click on the item's link opens the linked doc's page ($(grep "^opened " <<<"$shown"))" \
    'grep -q "^opened file://.*/$linkedId.html$" <<<"$shown"'
check text "$browser/followed.png" 0 0 1280 400
screen_end
