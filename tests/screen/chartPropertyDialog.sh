#!/usr/bin/env bash
# A chart property dialog reached from "Chart elements", as a person uses it, on a doc holding a
# chart (a data line over x 1, 2, 3 with y = x*x, put in by chartDocFixture after the first
# session). "Plots" from the chart's popup opens "Chart elements"; on "Plot ographs" the "Point
# labels" page's "Edit" cell opens the sub-plot's point-label dialog; "y.above" chosen as the
# position redraws the chart in the view with labels over its points while the dialog is up; the
# dialog's close button gives "Chart elements" back, and the chart keeps its labels after that
# dialog is closed too.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"
: "${CHART_DOC_FIXTURE:?}"

# The chart lies at the doc's left, below the item; its box in client coordinates.
chartX=12 chartY=230 chartW=182 chartH=172

# Pixels that differ between two pictures inside the chart's box, or with "body" as the third
# argument inside its body within the marks that an object in charge carries on the body's edges.
chart_changes() {
    local n x=$((APP_X + chartX)) y=$((APP_Y + chartY)) w=$chartW h=$chartH
    [ "${3:-}" = body ] && x=$((x + 6)) y=$((y + 30)) w=$((w - 12)) h=$((h - 40))
    read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$1" "$2" "$x" "$y" "$w" "$h")"
    echo "${n:-0}"
}

# ---- the first session: an item, so that the doc is saved; then the chart goes in
chart_doc_session

# ---- "Chart elements" from the chart's popup
app_start || screen_end
start="$(shot start)"
n=$("$SCREEN_JUDGE" inkbox "$start" $((APP_X + chartX)) $((APP_Y + chartY)) "$chartW" "$chartH" | cut -d' ' -f5)
expect "the chart shows in the doc ($n pixels of ink)" '[ "${n:-0}" -gt 1000 ]'
open_chart_elements elements || screen_end

# ---- "Plot ographs", its "Point labels" page, the sub-plot's "Edit" cell
click $((DX + 151)) $((DY + 171))
click $((DX + 350)) $((DY + 206))
labelsPage="$(shot labels-page)"
check text "$labelsPage" $((DX + 24)) $((DY + 220)) 460 50
# The first click makes the cell current, the second shows its "Edit" button, the third presses it.
before="$(app_windows)"
click $((DX + 113)) $((DY + 253))
click $((DX + 113)) $((DY + 253))
shot edit-button >/dev/null
click $((DX + 113)) $((DY + 253))
line="$(new_window "$before")" || { screen_fail "the \"Edit\" cell opened no dialog"; screen_end; }
read -r childId CX CY CW CH _ <<<"$line"
expect "the dialog is the sub-plot's point labels ($(cut -d' ' -f7- <<<"$line"))" 'grep -q "y/ Point Labels" <<<"$line"'
wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$ELEMENTS_ID "' || screen_fail "\"Chart elements\" stayed up beside its child"
opened="$(shot labels-dialog)"
check painted "$opened" "$CX" "$CY" "$CW" "$CH"
check text "$opened" $((CX + 4)) $((CY + 4)) $((CW - 8)) $((CH - 8))
n=$(chart_changes "$start" "$opened")
expect "the chart is not covered by the dialog ($n pixels differ)" '[ "$n" -le 3 ]'

# ---- "y.above" as the position: the chart in the view takes labels over its points at once
DX=$CX DY=$CY pick 81 50 Down Down Down Return
away
chosen="$(shot labels-above)"
# A label over each of the three points: the changes spread over the plot's width.
read -r _ _ w _ n <<<"$("$SCREEN_JUDGE" changed "$opened" "$chosen" $((APP_X + chartX)) $((APP_Y + chartY)) "$chartW" "$chartH")"
expect "the chart redraws with labels over its points while the dialog is up ($n pixels changed, ${w:-0} wide)" \
    '[ "${n:-0}" -gt 60 ] && [ "${w:-0}" -gt $((chartW / 2)) ]'

# ---- the dialog's close button: "Chart elements" comes back; closed, the chart keeps its labels
before="$(app_windows)"
click $((CX + 291)) $((CY + 241))
wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$childId "' || screen_fail "the point-label dialog did not close"
line="$(new_window "$before")" || screen_fail "\"Chart elements\" did not come back"
read -r _ DX DY _ <<<"$line"
shot elements-back >/dev/null
click $((DX + 534)) $((DY + 417))
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "\"Chart elements\" did not close"
away
closed="$(shot closed)"
n=$(chart_changes "$chosen" "$closed" body)
expect "the chart keeps its point labels after the dialogs closed ($n pixels differ)" '[ "$n" -le 20 ]'
app_end second

screen_end
