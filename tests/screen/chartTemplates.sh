#!/usr/bin/env bash
# Charts as a new user inserts them from the insert dialog (F11 on the empty canvas each time):
# "Line chart" from "Data Charts", "Curve: r(theta)" and "Surface: z(x,y)" from "Formula-Data
# Charts", each drawn at once where the canvas was clicked. Right after an insert a right click on
# the canvas opens its menu. A plain "Panel" from "Diverse" hangs its body under its caption at
# the click as the charts do. The doc is saved on the way out; after a restart the charts and the
# panel show as before and the doc saves to the same bytes.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# Rows of the insert dialog: the tree's nodes (all open) and the list's entries, from the
# dialog's top.
diverseY=77 dataChartsY=105 formulaChartsY=119
firstEntryY=27 entryStep=18

# NAME X Y NODE-Y ENTRY: clicks the canvas at X Y, opens the insert dialog there and chooses the
# ENTRY-th entry (from 0) of the node.
insert_chart() {
    click "$2" "$3"
    open_and_check "$1-dialog" keys F11 || return 1
    click $((WIN_X + 79)) $((WIN_Y + $4))
    shot "$1-node" >/dev/null
    click $((WIN_X + 270)) $((WIN_Y + firstEntryY + $5 * entryStep))
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "$1: the insert dialog did not close"
    away
}

app_start || screen_end
empty="$(shot empty)"

# ---- "Line chart": 6 x 4 cm with two lines, axes, titles and the legend
lineX=$((APP_X + 150)) lineY=$((APP_Y + 100))
insert_chart line $lineX $lineY $dataChartsY 0 || screen_end
lined="$(shot line-chart)"
read -r lineL lineT lineW lineH n <<<"$(changed_in "$empty" "$lined" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "the line chart shows where the canvas was clicked (ink $lineL,$lineT ${lineW}x$lineH, $n pixels)" \
    '[ "$n" -gt 1500 ] && near "$lineL" $lineX 12 && near "$lineT" $lineY 12 && [ "$lineW" -gt 180 ] && [ "$lineH" -gt 120 ]'
check text "$lined" "$lineL" "$lineT" "$lineW" "$lineH"

# ---- "Curve: r(theta)": the flower on a grid with axes through the origin, right of the line
# chart; the insert dialog opens again with F11 on the empty canvas once a chart went in
flowerX=$((APP_X + 600)) flowerY=$((APP_Y + 100))
insert_chart flower $flowerX $flowerY $formulaChartsY 2 || screen_end
# The node chosen there, "Formula-Data Charts", shows its caption whole in the tree: in the row's
# highlight, which spans the tree, the caption's white ink is some twelve times as wide as high (cut
# to "Formula-Data…" nine times) and ends clear of the tree's edge.
nodePic="$SCREEN_ARTEFACTS/flower-node.png"
highlight="$(printf '%02x%02x%02x' $("$SCREEN_JUDGE" colour "$nodePic" $((WIN_X + 20)) $((WIN_Y + formulaChartsY))))"
read -r hx hy hw hh _ <<<"$("$SCREEN_JUDGE" count "$nodePic" "$WIN_X" $((WIN_Y + formulaChartsY - 9)) $((WIN_W / 2)) 18 "$highlight" 8)"
read -r cx _ cw ch _ <<<"$("$SCREEN_JUDGE" count "$nodePic" "${hx:-0}" "${hy:-0}" "${hw:-0}" "${hh:-0}" ffffff 60)"
expect "the tree shows \"Formula-Data Charts\" whole (caption ink x $cx ${cw}x$ch in the row's highlight x $hx width $hw)" \
    '[ "${ch:-0}" -ge 6 ] && [ $((cw * 10)) -ge $((ch * 110)) ] && [ $((hx + hw - cx - cw)) -ge 3 ]'
flowered="$(shot flower-chart)"
read -r flowerL flowerT flowerW flowerH n <<<"$(changed_in "$lined" "$flowered" $((lineL + lineW + 20)) $((APP_Y + 32)) 500 440)"
expect "the flower chart shows where the canvas was clicked (ink $flowerL,$flowerT ${flowerW}x$flowerH, $n pixels)" \
    '[ "$n" -gt 800 ] && near "$flowerL" $flowerX 12 && near "$flowerT" $flowerY 12 && [ "$flowerW" -gt 80 ] && [ "$flowerH" -gt 80 ]'
# The flower's strokes fill the body; the caption band holds the text.
check text "$flowered" "$flowerL" "$flowerT" "$flowerW" 20

# ---- "Surface: z(x,y)": the wave drawn in 3D under the two charts
surfX=$((APP_X + 150)) surfY=$((APP_Y + 300))
insert_chart surface $surfX $surfY $formulaChartsY 7 || screen_end
# The surface is sampled and rendered while the canvas under the closed dialog waits for its
# paint: the picture counts once the chart's ink is there and the dialog's has gone.
surface_drawn() {
    surfaced="$(shot surface-chart)"
    read -r surfL surfT surfW surfH n <<<"$(changed_in "$flowered" "$surfaced" "$APP_X" $((lineT + lineH + 20)) 1000 $((APP_Y + 440 - lineT - lineH - 20)))"
    [ "$n" -gt 3000 ] && [ "$surfW" -lt 400 ]
}
wait_until $SCREEN_PATIENCE surface_drawn
expect "the surface chart shows where the canvas was clicked (ink $surfL,$surfT ${surfW}x$surfH, $n pixels)" \
    '[ "$n" -gt 3000 ] && near "$surfL" $surfX 12 && near "$surfT" $surfY 12 && [ "$surfW" -gt 180 ] && [ "$surfH" -gt 120 ]'
check text "$surfaced" "$surfL" "$surfT" "$surfW" 20
# The wave is lit in its green fill: most of five points about the body's middle are green.
green=0
for d in "0 0" "-20 0" "20 0" "0 -15" "0 15"; do
    read -r dx dy <<<"$d"
    read -r r g b <<<"$("$SCREEN_JUDGE" colour "$surfaced" $((surfL + surfW / 2 + dx)) $((surfT + surfH / 2 + 10 + dy)))"
    [ "${g:-0}" -gt 90 ] && [ "$g" -gt $((r + 40)) ] && [ "$g" -gt $((b + 40)) ] && green=$((green + 1))
done
expect "the wave shows its green fill, not black ($green of 5 points green)" '[ "$green" -ge 3 ]'

# The new chart is in charge; a right click on the empty canvas still opens the canvas's menu.
open_and_check canvas-menu click $((APP_X + 600)) $((APP_Y + 350)) 3 || screen_end
keys Escape
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the canvas menu did not close"

# ---- "Panel": the caption at the click and the 3 x 2 cm body right under it, not above
panelX=$((APP_X + 650)) panelY=$((APP_Y + 300))
insert_chart panel $panelX $panelY $diverseY 1 || screen_end
paneled="$(shot panel)"
belowFlower=$((flowerT + flowerH + 10))
read -r panelL panelT panelW panelH n <<<"$(changed_in "$surfaced" "$paneled" $((APP_X + 560)) $belowFlower 440 $((APP_Y + 440 - belowFlower)))"
expect "the panel shows where the canvas was clicked, its body below (ink $panelL,$panelT ${panelW}x$panelH, $n pixels)" \
    '[ "$n" -gt 300 ] && near "$panelL" $panelX 12 && near "$panelT" $panelY 12 && [ "$panelW" -gt 80 ] && [ "$panelH" -gt 70 ]'
check text "$paneled" "$panelL" "$panelT" "$panelW" 20

# ---- saved on the way out; after a restart the same picture and the same doc
app_end first
saved="$(doc_file)"
expect "the doc was saved ($saved)" '[ -n "$saved" ] && [ -s "$saved" ]'
cp "$saved" "$SCREEN_ARTEFACTS/first.fc" 2>/dev/null
app_start || screen_end
away
# Each chart's body inside the marks a new object carries until the restart. The first paint
# samples and renders the formula charts, and the screen can stand still on the splash's pixels
# while it does: the picture counts once the three charts and the panel are back.
charts_back() {
    restarted="$(shot restarted)"
    read -r _ _ _ _ lineN <<<"$(changed_in "$lined" "$restarted" $((lineL + 4)) $((lineT + 24)) $((lineW - 8)) $((lineH - 30)))"
    read -r _ _ _ _ flowerN <<<"$(changed_in "$surfaced" "$restarted" $((flowerL + 4)) $((flowerT + 24)) $((flowerW - 8)) $((flowerH - 30)))"
    read -r _ _ _ _ surfN <<<"$(changed_in "$surfaced" "$restarted" $((surfL + 4)) $((surfT + 24)) $((surfW - 8)) $((surfH - 30)))"
    read -r _ _ _ _ panelN <<<"$(changed_in "$paneled" "$restarted" $((panelL + 4)) $((panelT + 24)) $((panelW - 8)) $((panelH - 30)))"
    [ "$lineN" -lt 30 ] && [ "$flowerN" -lt 30 ] && [ "$surfN" -lt 60 ] && [ "$panelN" -lt 30 ]
}
wait_until $SCREEN_PATIENCE charts_back
expect "the line chart shows as before the end ($lineN pixels differ)" '[ "$lineN" -lt 30 ]'
check text "$restarted" "$lineL" "$lineT" "$lineW" "$lineH"
expect "the flower chart shows as before the end ($flowerN pixels differ)" '[ "$flowerN" -lt 30 ]'
expect "the surface chart shows as before the end ($surfN pixels differ)" '[ "$surfN" -lt 60 ]'
expect "the panel shows as before the end ($panelN pixels differ)" '[ "$panelN" -lt 30 ]'
app_end second
expect "the doc saved after the restart holds the same bytes" 'cmp -s "$SCREEN_ARTEFACTS/first.fc" "$(doc_file)"'

screen_end
