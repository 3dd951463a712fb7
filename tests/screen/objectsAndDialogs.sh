#!/usr/bin/env bash
# Objects made with the pointer, as a person makes them: a knot and a table drop where clicked,
# text typed into a table cell after a click or a double click shows in that cell, a connector
# drawn with the mouse between two knots is saved and shown after a restart; and the dialogs,
# boxes and hints a person opens from the tool bar and the menus show their texts.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# The tool bar's buttons, from the left edge of the main window's client area.
barY=14
mainMenuX=12
docsMenuX=62
connectorX=237
tableX=312
knotX=387
nLineBackX=487
fontSizeX=718
fontColorX=803
helpX=976
zoomInX=111

# The ink that changed between two pictures inside the canvas: "X Y W H N".
canvas_change() { "$SCREEN_JUDGE" changed "$1" "$2" "$APP_X" $((APP_Y + 32)) 1000 470; }

app_start || screen_end
startPic="$(shot start)"
check painted "$startPic" "$APP_X" "$APP_Y" "$APP_W" "$APP_H"

# ---- a knot follows the pointer and drops where clicked
knot1X=250 knot1Y=150
before="$(shot knot-before)"
click $((APP_X + knotX)) $((APP_Y + barY))
xdotool mousemove --sync $((APP_X + 150)) $((APP_Y + 100))
xdotool mousemove --sync $((APP_X + 200)) $((APP_Y + 300))
read -r x y w h n <<<"$(canvas_change "$before" "$(shot knot-following)")"
expect "the knot shows while it follows the pointer (ink at $x,$y ${w}x$h)" \
    '[ "$n" -gt 10 ] && near $((x + w / 2)) $((APP_X + 200)) 10 && near $((y + h / 2)) $((APP_Y + 300)) 10'
xdotool mousemove --sync $((APP_X + knot1X - 40)) $((APP_Y + knot1Y - 10))
xdotool mousemove --sync $((APP_X + knot1X)) $((APP_Y + knot1Y))
click $((APP_X + knot1X)) $((APP_Y + knot1Y))
away
read -r x y w h n <<<"$(canvas_change "$before" "$(shot knot-dropped)")"
expect "the knot drops where clicked (ink at $x,$y ${w}x$h, click $((APP_X + knot1X)),$((APP_Y + knot1Y)))" \
    '[ "$n" -gt 10 ] && [ "$w" -lt 30 ] && near $((x + w / 2)) $((APP_X + knot1X)) 10 && near $((y + h / 2)) $((APP_Y + knot1Y)) 10'

# A second knot for the connector (the toggle was released by the drop).
knot2X=650 knot2Y=160
before="$(shot knot2-before)"
drop_at $knotX $knot2X $knot2Y
read -r x y w h n <<<"$(canvas_change "$before" "$(shot knot2-dropped)")"
expect "a second knot drops where clicked (ink at $x,$y)" \
    'near $((x + w / 2)) $((APP_X + knot2X)) 10 && near $((y + h / 2)) $((APP_Y + knot2Y)) 10'
knot2CX=$((x + w / 2)) knot2CY=$((y + h / 2))

# The connector's line reaches the second knot: ink on the last stretch before the knot's rim,
# where a line ending short of the knot leaves none.
connector_reaches_knot() {
    local what=$1 x y w h n
    read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$2" "$3" $((knot2CX - 34)) $((knot2CY - 8)) 22 16)"
    expect "$what: the connector's end reaches the second knot (ink $x,$y ${w}x$h before the knot at $knot2CX,$knot2CY)" \
        '[ "$n" -gt 10 ] && [ "$w" -ge 16 ]'
}

# ---- a connector drawn with the mouse from one knot to the other
before="$(shot connector-before)"
click $((APP_X + connectorX)) $((APP_Y + barY))
draw_in_steps "$knot1X" "$knot1Y" "$knot2X" "$knot2Y"
away
connected="$(shot connector-drawn)"
midX=$(((knot1X + knot2X) / 2)) midY=$(((knot1Y + knot2Y) / 2))
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$before" "$connected" $((APP_X + midX - 100)) $((APP_Y + midY - 30)) 200 60)"
expect "a connector joins the two knots (ink between them: $x,$y ${w}x$h)" '[ "$n" -gt 50 ] && [ "$w" -ge 150 ]'
connector_reaches_knot "drawn" "$before" "$connected"

# ---- a table drops where clicked, and text typed into a new item of a cell shows there
tableAtX=300 tableAtY=300
before="$(shot table-before)"
drop_at $tableX $tableAtX $tableAtY
tablePic="$(shot table-dropped)"
# Below the knots: the connector in charge lets go when the table is taken, and its marks go.
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$before" "$tablePic" "$APP_X" $((APP_Y + 250)) 1000 252)"
expect "the table drops where clicked (ink from $x,$y ${w}x$h, click $((APP_X + tableAtX)),$((APP_Y + tableAtY)))" \
    '[ "$n" -gt 50 ] && near "$x" $((APP_X + tableAtX)) 10 && near "$y" $((APP_Y + tableAtY)) 10'
tableL=$x tableT=$y tableW=$w tableH=$h
# The first cell: the upper left quarter of the grid.
cellX=$((tableL + tableW / 4)) cellY=$((tableT + tableH * 3 / 4))
# A click on the cell and typing: the text shows in the cell.
click $cellX $cellY
typed "Cell"
away
typedPic="$(shot table-typed)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$tablePic" "$typedPic" "$tableL" "$tableT" "$tableW" "$tableH")"
expect "text typed into the cell shows in that cell (ink at $x,$y ${w}x$h, table $tableL,$tableT ${tableW}x$tableH)" \
    '[ "$n" -gt 30 ] && [ "$x" -lt $((tableL + tableW / 2)) ]'
# A click on the empty canvas ends the typing, and the first column is as wide as its text at
# once: in the pixel row under the text no line of the table lies between the text's ends.
click $((APP_X + 700)) $((APP_Y + 420))
away
beside="$(shot table-beside-before)"
read -r textL textT textW textH _ <<<"$("$SCREEN_JUDGE" count "$beside" "$tableL" $((cellY - 8)) $((tableW + 80)) 24 000000 90)"
lineXs="$("$SCREEN_JUDGE" runs "$beside" $((tableL - 4)) $((textT + textH + 1)) $((tableW + 120)) 1 | cut -d" " -f2- |
    tr ' ' '\n' | cut -d: -f1 | tr '\n' ' ')"
crossing=0 columnLine=0 rightLine=0
for x in $lineXs; do
    if [ "$x" -gt "$textL" ] && [ "$x" -lt $((textL + textW)) ]; then crossing=$x; fi
    if [ "$x" -ge $((textL + textW)) ]; then
        if [ "$columnLine" -eq 0 ]; then columnLine=$x; else rightLine=$x; fi
    fi
done
expect "the column line keeps right of the text typed into its cell once the typing ends (text at x $textL to $((textL + textW)), lines at x $lineXs)" \
    '[ "${textW:-0}" -gt 10 ] && [ "$crossing" -eq 0 ] && [ "$columnLine" -gt 0 ] && [ "$rightLine" -gt "$columnLine" ]'
# A double click on the cell beside it and typing: the text shows in that cell.
besideX=$((tableL + tableW - 5))
[ "$rightLine" -gt "$columnLine" ] && besideX=$(((columnLine + rightLine) / 2))
dclick "$besideX" "$cellY"
typed "Cell"
away
besidePic="$(shot table-beside-typed)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$beside" "$besidePic" "$tableL" "$tableT" $((tableW + 80)) "$tableH")"
expect "text typed after a double click shows in that cell (ink at $x,$y ${w}x$h, $n pixels)" \
    '[ "${n:-0}" -gt 30 ] && [ $((x + w)) -gt "$besideX" ]'
click $((APP_X + 700)) $((APP_Y + 420))
away

# A filled cell: one click selects its text, whose keys are its commands ("x" cuts it); the next
# click, or a double click, edits it at the pointer, and every key typed then lands in the text.
# The dark ink of the first cell's row, "X W": the texts typed into its cells.
cell_row_ink() {
    local x w
    read -r x _ w _ <<<"$("$SCREEN_JUDGE" count "$1" "$tableL" $((textT - 3)) $((tableW + 200)) $((textH + 6)) 000000 90)"
    echo "${x:-0} ${w:-0}"
}
typed_into_filled() {
    local what=$1 before bx bw ax aw
    shift
    read -r bx bw <<<"$(cell_row_ink "$(shot "filled-$what-before")")"
    "$@"
    app_idle
    typed "x = 5"
    # Once the typing ends the row holds the longer text: its columns fit their texts.
    click $((APP_X + 700)) $((APP_Y + 420))
    away
    read -r ax aw <<<"$(cell_row_ink "$(shot "filled-$what-typed")")"
    expect "every key typed after $what into the filled cell lands in its text (the row's ink ${bw} px wide, then ${aw})" \
        '[ "$bw" -gt 10 ] && [ "$aw" -ge $((bw + 15)) ]'
}
# The clicks go into the cell beside its text, where the table takes them for the cell.
typed_into_filled "a double click" dclick "$cellX" "$cellY"
twice() { click "$@"; app_idle; click "$@"; }
typed_into_filled "two clicks" twice "$cellX" "$cellY"

# ---- the dialogs and boxes of the tool bar and the menus
open_and_check docsMenu click $((APP_X + docsMenuX)) $((APP_Y + barY))
open_and_check allDocs click $((WIN_X + 30)) $((WIN_Y + 10))
allX=$WIN_X allY=$WIN_Y allW=$WIN_W allH=$WIN_H
close_windows "All Docs"

open_and_check mainMenu click $((APP_X + mainMenuX)) $((APP_Y + barY))
open_and_check importMenu click $((WIN_X + 30)) $((WIN_Y + 33))
close_windows "Import menu"
open_and_check mainMenu2 click $((APP_X + mainMenuX)) $((APP_Y + barY))
open_and_check exportMenu click $((WIN_X + 30)) $((WIN_Y + 55))
close_windows "Export menu"

open_and_check help click $((APP_X + helpX)) $((APP_Y + barY))
close_windows Help
TEXT_BELOW=1 open_and_check fontSize click $((APP_X + fontSizeX)) $((APP_Y + barY)) 3
close_windows "Font Size"
open_and_check colour click $((APP_X + fontColorX)) $((APP_Y + barY))
close_windows Colour

# A tool-bar hint: the pointer rests on a button.
before="$(shot hint-before)"
windows="$(app_windows)"
xdotool mousemove --sync $((APP_X + knotX)) $((APP_Y + barY))
line="$(new_window "$windows")" && {
    read -r _ x y w h _ <<<"$line"
    hintPic="$(shot hint)"
    check painted "$hintPic" "$x" "$y" "$w" "$h" "$before"
    check text "$hintPic" $((x + 2)) $((y + 2)) $((w - 4)) $((h - 4))
} || screen_fail "no hint showed on the knot button"
away

# ---- the dialogs a right click on a tool button opens, the note menu, the print preview's
# information box and the import and export dialogs with their file dialog
more_dialogs() {
    # A right click on "N-Line/Back" opens the N-Line dialog, one on a zoom button the zoom dialog.
    open_and_check nLine click $((APP_X + nLineBackX)) $((APP_Y + barY)) 3
    close_windows N-Line
    open_and_check zoom click $((APP_X + zoomInX)) $((APP_Y + barY)) 3
    expect "the zoom dialog is as large as its controls (${WIN_W}x$WIN_H)" '[ "$WIN_W" -lt 600 ] && [ "$WIN_H" -lt 390 ]'
    close_windows Zoom
    # The note button sits at the right end of the status bar.
    open_and_check noteMenu click $((APP_X + APP_W - 18)) $((APP_Y + APP_H - 13))
    close_windows "note menu"
    # "Document Print Preview" (the main menu's eighth entry, after "Exchange with Partial-Base"
    # of a home base) says first that there is no printer.
    open_and_check mainMenu3 click $((APP_X + mainMenuX)) $((APP_Y + barY))
    open_and_check previewInformation click $((WIN_X + 40)) $((WIN_Y + 154))
    close_windows "print preview's information box"
    close_windows "print preview"
    # The import dialog, and from its Find button (the control after the package box) the file dialog.
    open_and_check mainMenu4 click $((APP_X + mainMenuX)) $((APP_Y + barY))
    open_and_check importMenu2 click $((WIN_X + 30)) $((WIN_Y + 33))
    open_and_check importDocs click $((WIN_X + 40)) $((WIN_Y + 11))
    expect "the import dialog is as large as its controls (${WIN_W}x$WIN_H)" '[ "$WIN_W" -lt 600 ] || [ "$WIN_H" -lt 390 ]'
    open_and_check importFile keys Tab space
    keys Escape
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 2 ]'
    close_windows "import dialog"
    open_and_check mainMenu5 click $((APP_X + mainMenuX)) $((APP_Y + barY))
    open_and_check exportMenu2 click $((WIN_X + 30)) $((WIN_Y + 55))
    open_and_check exportDocs click $((WIN_X + 40)) $((WIN_Y + 11))
    close_windows "export dialog"
}
more_dialogs

# ---- the doc is saved on the way out, and a restart shows the knots, the connector and the cell
app_end "the first end"
app_start || screen_end
restarted="$(shot restarted)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$startPic" "$restarted" $((APP_X + midX - 100)) $((APP_Y + midY - 30)) 200 60)"
expect "the connector shows after the restart (ink $x,$y ${w}x$h)" '[ "$n" -gt 50 ] && [ "$w" -ge 150 ]'
connector_reaches_knot "after the restart" "$startPic" "$restarted"
# The cell's column is as wide as its text after the restart.
check text "$restarted" "$tableL" "$tableT" $((tableW + 40)) "$tableH"

screen_end
