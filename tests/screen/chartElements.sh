#!/usr/bin/env bash
# The "Chart elements" dialog as a person uses it, on a doc holding a chart (a data line over the
# list x 1, 2, 3, y = x*x, which chartDocFixture puts into the doc saved by the first session). "Plots" from the chart's popup opens the dialog; "Insert
# new plot" from a right click below the plots list, "y = f(x)" as its type, "y = x*x" typed as
# the formula and xmax set to 2; "Preview" redraws the chart in the view with the parabola (a
# golden picture); the drop-down of the new plot's "Pen.type" cell lists the dash patterns as
# pictures; Close. One step into the past gives the chart as before; the step done again,
# saved and the program started again, the chart keeps the parabola.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"
: "${CHART_DOC_FIXTURE:?}"

barY=14
pastX=437 futureX=462
# The chart lies at the doc's left, below the item; its box in client coordinates.
chartX=12 chartY=230 chartW=182 chartH=172
golden="$(dirname "$0")/golden/chartElementsPreview.png"

# Pixels that differ between two pictures inside the chart's box.
chart_changes() {
    local n
    read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$1" "$2" $((APP_X + chartX)) $((APP_Y + chartY)) "$chartW" "$chartH")"
    echo "${n:-0}"
}

# Opens a menu or list with a click at X Y of the dialog (BUTTON: 3 for a right click), takes its
# entries with the keys given and waits until it has gone.
through_list() {
    local x=$1 y=$2 button=$3 before line
    shift 3
    before="$(app_windows)"
    click $((DX + x)) $((DY + y)) "$button"
    line="$(new_window "$before")" || { screen_fail "nothing opened at $x,$y"; return 1; }
    keys "$@"
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 2 ]' || screen_fail "the list at $x,$y stayed open"
    "$SCREEN_JUDGE" settle /dev/null "$APP_WIN" >/dev/null
}

# The patterns a pen-type drop-down lists, from "runs" lines of its picture: one word per pattern
# seen (p2: three equal dashes, p3: two long dashes, p4: long, short, long), ignoring frame pixels.
patterns_in_runs() {
    awk '{
        n = 0
        delete l
        for (i = 2; i <= NF; ++i) { split($i, r, ":"); if (r[2] >= 3) l[++n] = r[2] }
        if (n == 3 && l[1] >= 4 && abs(l[1] - l[2]) <= 2 && abs(l[2] - l[3]) <= 2) seen["p2"] = 1
        if (n == 2 && l[1] >= 8 && abs(l[1] - l[2]) <= 2) seen["p3"] = 1
        if (n == 3 && l[1] >= 8 && abs(l[1] - l[3]) <= 2 && abs(l[1] - 2 * l[2]) <= 3) seen["p4"] = 1
    }
    function abs(x) { return x < 0 ? -x : x }
    END { for (k in seen) print k }' | sort | tr '\n' ' '
}

# "Plot ographs", its "Pen" page and the drop-down of the sub-plot's "Pen.type" cell: the list
# shows the dash patterns as pictures, not as numbers.
pen_patterns_listed() {
    local before line lx ly lw lh list seen
    click $((DX + 152)) $((DY + 171))
    click $((DX + 132)) $((DY + 206))
    # The first click makes the cell current, the second opens its drop-down editor.
    click $((DX + 118)) $((DY + 253))
    app_idle
    # Further apart than the double-click time, so that the clicks count as two.
    sleep 0.6
    click $((DX + 118)) $((DY + 253))
    app_idle
    before="$(app_windows)"
    click $((DX + 118)) $((DY + 253))
    line="$(new_window "$before")" || { screen_fail "the pen-type drop-down did not open"; return 1; }
    read -r _ lx ly lw lh _ <<<"$line"
    list="$(shot second-penTypes)"
    seen="$("$SCREEN_JUDGE" runs "$list" "$lx" "$ly" "$lw" "$lh" | patterns_in_runs)"
    expect "the pen-type list draws the dash patterns (seen: $seen)" '[ "$seen" = "p2 p3 p4 " ]'
    keys Escape
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 2 ]' || screen_fail "the pen-type list stayed open"
}

# ---- the first session: an item, so that the doc is saved; then the chart goes in
chart_doc_session
saved="$CHART_DOC"
cp "$saved" "$SCREEN_ARTEFACTS/before.fc" 2>/dev/null

# ---- the dialog: a new plot made y = x*x over -1 .. 2, previewed
app_start || screen_end
start="$(shot second-start)"
n=$("$SCREEN_JUDGE" inkbox "$start" $((APP_X + chartX)) $((APP_Y + chartY)) "$chartW" "$chartH" | cut -d' ' -f5)
expect "the chart shows in the doc ($n pixels of ink)" '[ "${n:-0}" -gt 1000 ]'
if open_chart_elements second; then
    # Below the only row of the plots list: "Insert new plot" and its first kind.
    through_list 60 120 3 Down Right Return
    # The new plot is selected: its name stands in "Plot name".
    check text "$(shot second-inserted)" $((DX + 368)) $((DY + 82)) 160 20
    # "y = f(x)" is the only kind starting with "y".
    through_list 445 130 1 y Return
    click $((DX + 226)) $((DY + 274))
    typed "y = x*x"
    click $((DX + 304)) $((DY + 345))
    keys ctrl+a
    typed "2"
    keys Tab
    typed="$(shot second-typed)"
    click $((DX + 48)) $((DY + 417))
    away
    preview="$(shot second-preview)"
    n=$(chart_changes "$typed" "$preview")
    expect "\"Preview\" redraws the chart in the view ($n pixels changed)" '[ "$n" -gt 200 ]'
    expect "the golden picture is there ($golden)" '[ -s "$golden" ]'
    n=$(chart_changes "$golden" "$preview")
    expect "the previewed chart shows the parabola of the golden picture ($n pixels differ)" '[ "$n" -le 40 ]'
    pen_patterns_listed
    click $((DX + 534)) $((DY + 417))
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the dialog did not close"
fi
away
shot second-closed >/dev/null
click $((APP_X + pastX)) $((APP_Y + barY))
away
past="$(shot second-past)"
n=$(chart_changes "$start" "$past")
expect "one step into the past gives the chart as before (\"Chart/Plots\", $n pixels differ)" '[ "$n" -le 3 ]'
click $((APP_X + futureX)) $((APP_Y + barY))
away
future="$(shot second-future)"
n=$(chart_changes "$preview" "$future")
expect "the step done again shows the parabola ($n pixels differ)" '[ "$n" -le 40 ]'
app_end second

# ---- started again: the plot was saved
app_start || screen_end
restarted="$(shot third-start)"
n=$(chart_changes "$future" "$restarted")
expect "after a restart the chart keeps the parabola ($n pixels differ)" '[ "$n" -le 3 ]'
app_end third
expect "the doc saved with the plot differs from the one before" '! cmp -s "$SCREEN_ARTEFACTS/before.fc" "$saved"'

screen_end
