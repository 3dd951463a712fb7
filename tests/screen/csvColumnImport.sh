#!/usr/bin/env bash
# Two columns of one CSV file imported into a chart's data list, as a person does it: "Chart
# elements" from the chart's popup, its "Datalists" page, "Column/import..." from the grid's menu;
# the file's path typed, its first column imported into "Label", its second into "y". The file
# (tests/trevix/plotdata/fixtures/monthSales.csv) has a first line of names ("month,sales") above
# four rows: the import reads no header, so both columns take the first line as a row, the names
# stay beside each other ("month" over an empty number, which "sales" is not) and so do the four
# rows below; the grid shows five rows and no more.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"
: "${CHART_DOC_FIXTURE:?}"

# The chart lies at the doc's left, below the item; its box in client coordinates.
chartX=12 chartY=230 chartW=182 chartH=172
csv="$(dirname "$0")/../trevix/plotdata/fixtures/monthSales.csv"
# The data list's grid on the "Datalists" page (client coordinates of "Chart elements"): the left
# edges and widths of the row-header, "y" and "Label" columns, and the first data row's top.
headX=14 headW=32 yX=123 yW=77 labelX=255 labelW=78
rowTop=150 rowH=22

# The number of ink pixels in the cell of data row ROW whose column starts at X, W wide, and the
# ink's width: "n w" (inside the cell's lines).
cell_ink() {
    local row=$1 x=$2 w=$3 l t iw ih n
    read -r l t iw ih n <<<"$("$SCREEN_JUDGE" inkbox "$grid" $((EX + x + 3)) $((EY + rowTop + row * rowH + 3)) $((w - 6)) $((rowH - 6)))"
    echo "${n:-0} ${iw:-0}"
}

# Imports the source column picked with the keys into the destination picked with the keys, from
# the import dialog at DX DY.
import_column() {
    local what=$1 destinationKeys=$2 sourceKeys=$3
    [ -n "$destinationKeys" ] && pick 229 50 $destinationKeys Return
    [ -n "$sourceKeys" ] && pick 147 148 $sourceKeys Return
    shot "import-$what" >/dev/null
    click $((DX + 375)) $((DY + 187))
    app_idle
}

# ---- the first session: an item, so that the doc is saved; then the chart goes in
chart_doc_session
cp "$csv" "$SCREEN_HOME/monthSales.csv" || screen_fail "no CSV fixture at $csv"

app_start || screen_end
open_chart_elements elements || screen_end
EX=$DX EY=$DY
# The "Datalists" page, its grid's menu on the "Label" column and "Column/import...".
click $((EX + 439)) $((EY + 12))
shot datalists >/dev/null
open_menu grid-menu $((EX + labelX + 40)) $((EY + rowTop + 10)) 3 || screen_end
window_of "the import dialog" click $((MENU_X + 30)) $((MENU_Y + 77)) || screen_end
expect "the dialog is the column import ($WIN_TITLE)" 'grep -q "Column/import" <<<"$WIN_TITLE"'
DX=$WIN_X DY=$WIN_Y
importId=$WIN_ID
# The file's path typed; leaving the field reads the file's columns.
click $((DX + 152)) $((DY + 119))
typed "$SCREEN_HOME/monthSales.csv"
keys Tab
app_idle
# Its destination is the column clicked ("Label"), its source the file's first column; then "y"
# (two entries up: x, y, Color, Label) from the file's second column.
import_column labels "" ""
import_column values "Up Up" "Down"
click $((DX + 428)) $((DY + 187))
wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$importId "' || screen_fail "the import dialog did not close"
away
grid="$(shot grid)"
check text "$grid" $((EX + labelX + 3)) $((EY + rowTop + 3)) $((labelW - 6)) $((5 * rowH - 6))

# ---- the rows: five, each label beside its number
read -r n0 w0 <<<"$(cell_ink 0 $labelX $labelW)"
read -r n1 w1 <<<"$(cell_ink 1 $labelX $labelW)"
read -r v0 _ <<<"$(cell_ink 0 $yX $yW)"
expect "the first row holds the first line: a label (\"month\", ink $w0 wide, wider than the next row's $w1) beside an empty number (ink $v0)" \
    '[ "$n0" -gt 10 ] && [ "$w0" -gt $((w1 + 8)) ] && [ "$v0" -eq 0 ]'
for row in 1 2 3 4; do
    read -r n _ <<<"$(cell_ink $row $labelX $labelW)"
    read -r v _ <<<"$(cell_ink $row $yX $yW)"
    expect "row $row holds a label (ink $n) beside a number (ink $v)" '[ "$n" -gt 10 ] && [ "$v" -gt 10 ]'
done
read -r h4 _ <<<"$(cell_ink 4 $headX $headW)"
read -r h5 _ <<<"$(cell_ink 5 $headX $headW)"
read -r n5 _ <<<"$(cell_ink 5 $labelX $labelW)"
read -r v5 _ <<<"$(cell_ink 5 $yX $yW)"
expect "the grid ends after the fifth row (row headers' ink $h4 and $h5, sixth row's cells $n5 and $v5)" \
    '[ "$h4" -gt 10 ] && [ "$h5" -eq 0 ] && [ "$n5" -eq 0 ] && [ "$v5" -eq 0 ]'

click $((EX + 534)) $((EY + 417))
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "\"Chart elements\" did not close"
app_end second
screen_end
