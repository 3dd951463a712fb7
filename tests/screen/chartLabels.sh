#!/usr/bin/env bash
# The labels of a new data chart as a user inserts it from the insert dialog (F11 on the empty
# canvas): "Bar chart" and "Stacked bars" from "Data Charts", each at its own size, show their
# y labels whole, clear of the chart's frame at the left and at the top, not touching or merged
# with its line.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# Rows of the insert dialog: the "Data Charts" node and the list's entries, from the dialog's top.
dataChartsY=105 firstEntryY=27 entryStep=18

# NAME X Y ENTRY: clicks the canvas at X Y, opens the insert dialog there and chooses the
# ENTRY-th entry (from 0) of "Data Charts".
insert_data_chart() {
    click "$2" "$3"
    open_and_check "$1-dialog" keys F11 || return 1
    click $((WIN_X + 79)) $((WIN_Y + dataChartsY))
    shot "$1-node" >/dev/null
    click $((WIN_X + 270)) $((WIN_Y + firstEntryY + $4 * entryStep))
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "$1: the insert dialog did not close"
    away
}

# NAME BEFORE.png X Y ENTRY: inserts the chart, leaves it with a click on the empty canvas below,
# and judges its labels against its frame.
labels_clear() {
    local name=$1 before=$2 x=$3 y=$4
    insert_data_chart "$name" "$x" "$y" "$5" || return 1
    click "$x" $((APP_Y + 420))
    away
    local pic cL cT cW cH n
    pic="$(shot "$name-chart")"
    read -r cL cT cW cH n <<<"$("$SCREEN_JUDGE" changed "$before" "$pic" "$APP_X" $((APP_Y + 32)) 1000 360)"
    expect "$name: the chart shows where the canvas was clicked (ink $cL,$cT ${cW}x$cH, $n pixels)" \
        '[ "$n" -gt 800 ] && near "$cL" "$x" 12 && near "$cT" "$y" 12 && [ "$cW" -gt 80 ] && [ "$cH" -gt 80 ]'
    # The body's top line: the lowest row of the upper part that runs across most of the chart.
    local bodyTop=0 row runs
    while read -r row runs; do
        for r in $runs; do [ "${r#*:}" -ge $((cW * 4 / 5)) ] && bodyTop=$row; done
    done <<<"$("$SCREEN_JUDGE" runs "$pic" "$cL" "$cT" "$cW" 40)"
    # The y labels: the dark ink in the body's left third, below its top line.
    local iL iT iW iH
    read -r iL iT iW iH n <<<"$("$SCREEN_JUDGE" count "$pic" "$cL" $((bodyTop + 1)) $((cW / 3)) $((cH - bodyTop + cT - 1)) 000000 110)"
    expect "$name: the y labels stand clear of the frame's left line (labels from x $iL, frame at $cL)" \
        '[ "${n:-0}" -gt 20 ] && [ "$iL" -ge $((cL + 3)) ]'
    expect "$name: the top label stands clear of the frame's top line (labels from y $iT, frame at $bodyTop)" \
        '[ "$bodyTop" -gt "$cT" ] && [ "$iT" -ge $((bodyTop + 3)) ]'
    LAST_PICTURE=$pic
}

app_start || screen_end
empty="$(shot empty)"
labels_clear bars "$empty" $((APP_X + 150)) $((APP_Y + 100)) 1
labels_clear stacked "$LAST_PICTURE" $((APP_X + 450)) $((APP_Y + 100)) 2
screen_end
