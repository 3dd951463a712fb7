#!/usr/bin/env bash
# A chart as a new user inserts one: "Line chart" from the insert dialog's "Data Charts" (F11),
# drawn at once where the canvas was clicked with its lines, axes, titles and legend. The doc is
# saved on the way out; after a restart the chart shows as before and the doc saves to the same
# bytes.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# The changed ink between two pictures in a box: "X Y W H N".
changed_in() { "$SCREEN_JUDGE" changed "$@"; }

# The doc of the session: the one file the program keeps docs in.
doc_file() { find "$SCREEN_HOME" -path '*/LibFocs/*.fc' -type f 2>/dev/null | head -1; }

# Rows of the insert dialog: the tree's nodes (all open) and the list's entries, from the
# dialog's top.
dataChartsY=105
firstEntryY=27 entryStep=18

# NAME X Y NODE-Y ENTRY: clicks the canvas at X Y, opens the insert dialog there and chooses the
# ENTRY-th entry (from 0) of the node.
insert_chart() {
    click "$2" "$3"
    open_and_check "$1-dialog" keys F11 || return 1
    click $((WIN_X + 79)) $((WIN_Y + $4))
    shot "$1-node" >/dev/null
    click $((WIN_X + 270)) $((WIN_Y + firstEntryY + $5 * entryStep))
    wait_until 5 '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "$1: the insert dialog did not close"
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

# ---- saved on the way out; after a restart the same picture and the same doc
app_end first
saved="$(doc_file)"
expect "the doc was saved ($saved)" '[ -n "$saved" ] && [ -s "$saved" ]'
cp "$saved" "$SCREEN_ARTEFACTS/first.fc" 2>/dev/null
app_start || screen_end
away
restarted="$(shot restarted)"
# The chart's body inside the marks a new object carries until the restart.
read -r _ _ _ _ n <<<"$(changed_in "$lined" "$restarted" $((lineL + 4)) $((lineT + 24)) $((lineW - 8)) $((lineH - 30)))"
expect "the line chart shows as before the end ($n pixels differ)" '[ "$n" -lt 30 ]'
check text "$restarted" "$lineL" "$lineT" "$lineW" "$lineH"
app_end second
expect "the doc saved after the restart holds the same bytes" 'cmp -s "$SCREEN_ARTEFACTS/first.fc" "$(doc_file)"'

screen_end
