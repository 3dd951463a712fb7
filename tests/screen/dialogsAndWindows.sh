#!/usr/bin/env bash
# Dialogs and windows as a person expects them of a program on Linux: the caption of a text's edit
# shows in the status bar while the edit lasts and goes with it; "Save now" says in the status bar
# that the doc was saved; Escape closes the main text's window ("Main Alpha Box", F4) and the
# "Identifiers" dialog ("IDs" from an item's popup); the "3d Model" window, which gives its place
# to its export dialog, comes back where it stood; "Close Trevix" from the main menu asks "End?"
# as the window's close button does.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14 mainMenuX=12 saveX=161
# Rows of the insert dialog from its top: the "Formula-Data Charts" node and its entries.
formulaChartsY=119 firstEntryY=27 entryStep=18

# The ink of the status bar's texts: its left part (the note button stands at its right end).
status_ink() { "$SCREEN_JUDGE" inkbox "$1" "$APP_X" $((APP_Y + APP_H - 22)) 600 20 | cut -d' ' -f5; }

app_start || screen_end
type_item 600 150 "Words"
read -r tx ty tw th _ <<<"$("$SCREEN_JUDGE" inkbox "$(shot typed)" $((APP_X + 550)) $((APP_Y + 120)) 150 60)"
textX=$((tx + tw / 2)) textY=$((ty + th / 2))

# ---- a click selects the text, Space edits it: the edit's caption shows in the status bar until
# the edit ends with a click on the empty canvas
click "$textX" "$textY"
app_idle
keys space
editing="$(shot editing)"
expect "the edit's caption shows in the status bar ($(status_ink "$editing") pixels of ink)" \
    '[ "$(status_ink "$editing")" -gt 20 ]'
typed "s"
click $((APP_X + 700)) $((APP_Y + 400))
away
ended="$(shot edit-ended)"
expect "the status bar is clear once the edit has ended ($(status_ink "$ended") pixels of ink)" \
    '[ "$(status_ink "$ended")" -lt 5 ]'

# ---- "Save now" on the tool bar: the status bar says that the doc was saved
click $((APP_X + saveX)) $((APP_Y + barY))
away
saved="$(shot saved)"
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$ended" "$saved" "$APP_X" $((APP_Y + APP_H - 22)) 600 20)"
expect "the status bar tells of the save ($n pixels changed)" '[ "${n:-0}" -gt 20 ]'
check text "$saved" "$APP_X" $((APP_Y + APP_H - 22)) 600 20

# ---- F4 opens the "Main Alpha Box"; Escape closes it
click $((APP_X + 700)) $((APP_Y + 400))
window_of "the Main Alpha Box" keys F4 || screen_end
expect "F4 opened the Main Alpha Box (title: $WIN_TITLE)" 'grep -q "Main Alpha Box" <<<"$WIN_TITLE"'
escape_closes "the Main Alpha Box"

# ---- "IDs" from the item's popup ("Other Properties"): the "Identifiers" dialog; Escape closes it
window_of "the item's menu" click "$textX" "$textY" 3 || screen_end
window_of "the Other Properties menu" click $((WIN_X + 50)) $((WIN_Y + 319)) || screen_end
window_of "the Identifiers dialog" click $((WIN_X + 20)) $((WIN_Y + 11)) || screen_end
expect "IDs opened the Identifiers dialog (title: $WIN_TITLE)" 'grep -q "Identifiers" <<<"$WIN_TITLE"'
escape_closes "the Identifiers dialog"

# ---- a surface chart's "3d Model" window ("Adjust vorx View" on the "Zoom" page of "Chart
# elements") gives its place to its export dialog and comes back where it stood
chartX=150 chartY=250
before="$(shot before-chart)"
insert_node $((APP_X + chartX)) $((APP_Y + chartY)) $formulaChartsY || screen_end
click $((WIN_X + 270)) $((WIN_Y + firstEntryY + 7 * entryStep))
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the insert dialog did not close"
away
# The surface is rendered after the dialog closed: the chart counts once its ink is there.
shot_until surface '[ "$("$SCREEN_JUDGE" changed "$before" "$pic" "$APP_X" $((APP_Y + chartY - 20)) 500 200 | cut -d" " -f5)" -gt 3000 ]' >/dev/null
open_chart_elements surface || screen_end
click $((DX + 280)) $((DY + 12))
app_idle
window_of "the 3d Model window" click $((DX + 92)) $((DY + 92)) || screen_end
expect "the window is the 3d Model (title: $WIN_TITLE)" 'grep -q "3d Model" <<<"$WIN_TITLE"'
modelId=$WIN_ID modelX=$WIN_X modelY=$WIN_Y
window_of "the export dialog" click $((WIN_X + 522)) $((WIN_Y + 351)) || screen_end
expect "the export dialog opened (title: $WIN_TITLE)" 'grep -q "Export as pixel-file" <<<"$WIN_TITLE"'
exportId=$WIN_ID
expect "the 3d Model window gives the export dialog its place" '! app_windows | grep -q "^$modelId "'
close_by_manager "$exportId"
gone "$exportId" "the export dialog"
wait_until $SCREEN_PATIENCE 'app_windows | grep -q "^$modelId "' || screen_fail "the 3d Model window did not come back"
settled_window "$modelId"
read -r _ backX backY _ <<<"$line"
expect "the 3d Model window comes back where it stood ($modelX,$modelY, then $backX,$backY)" \
    'near "${backX:-0}" "$modelX" 2 && near "${backY:-0}" "$modelY" 2'
close_windows "the 3d Model window and Chart elements"

# ---- "Close Trevix", the main menu's last entry, asks "End?"; the answer ends the program
window_of "the main menu" click $((APP_X + mainMenuX)) $((APP_Y + barY)) || screen_end
before="$(app_windows)"
# A window of the program that was not there before.
came() {
    local l
    while read -r l; do [ -n "$l" ] && ! grep -qF -- "${l%% *} " <<<"$before" && return 0; done <<<"$(app_windows)"
    return 1
}
click $((WIN_X + 40)) $((WIN_Y + 188))
wait_until $SCREEN_PATIENCE '! kill -0 "$APP_PID" 2>/dev/null || came'
if kill -0 "$APP_PID" 2>/dev/null && line="$(new_window "$before")"; then
    check_dialog "$line" "Confirm" endPrompt
    wait_active "${line%% *}" 'the "End?" prompt'
    keys Return
    expect "the program ends after the answer" 'app_wait_end'
else
    screen_fail "\"Close Trevix\" ended the program without asking \"End?\""
fi

screen_end
