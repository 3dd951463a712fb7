#!/usr/bin/env bash
# The connector's dialog as a person uses it: on a straight connector between two knots the Form
# group offers its line forms, "Wavy 2" bends the line in the doc at once and "Straight" makes it
# straight again, the help button of the group opens its help window, and the Label tab's
# "Alignment in text box" takes "Left"; "Wavy 2" is chosen again before the dialog closes. After the
# doc was saved on the way out and the program started again, the connector is drawn as bent as
# before, and the dialog shows the same form and the alignment "Left".
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14 connectorX=237 knotX=387
# Places in the dialog's client area (DX DY): the tab captions, the Form group's line form list
# and its help button, the Label tab's alignment list.
penTabX=33 tabY=24 labelTabX=150
formX=217 formY=182 helpX=272 helpY=182
alignX=192 alignY=139
# The Form group and the alignment row, compared after the restart.
formBox="25 151 232 53" alignBox="21 128 240 24"

line_ink() { "$SCREEN_JUDGE" inkbox "$1" $((APP_X + 300)) $((APP_Y + 100)) 300 120; }

# Opens the dialog from the connector's menu, clicked where its ink crosses the middle column of
# the picture $2 (a bent line leaves the middle of its box); sets DX DY to its client area.
open_connector_dialog() {
    local midX=$((lineX + lineW / 2)) inkY inkH
    read -r _ inkY _ inkH _ <<<"$("$SCREEN_JUDGE" inkbox "$2" $((midX - 1)) "$lineY" 3 "$lineH")"
    window_of "the connector's menu ($1)" click $midX $((${inkY:-lineY} + ${inkH:-0} / 2)) 3 || screen_end
    window_of "the connector dialog ($1)" click $((WIN_X + 50)) $((WIN_Y + 110)) || screen_end
    DIALOG_ID=$WIN_ID DX=$WIN_X DY=$WIN_Y DW=$WIN_W DH=$WIN_H
    expect "the dialog is the straight connector's ($1, title: $WIN_TITLE)" 'grep -q "Straight Connector" <<<"$WIN_TITLE"'
}

region() { local b=($2); echo $((DX + b[0])) $((DY + b[1])) "${b[2]}" "${b[3]}"; }
same_in() { [ "$(changed_in "$1" "$2" $(region "$1" "$3") | cut -d' ' -f5)" = 0 ]; }

app_start || screen_end
first_drop_at $knotX 250 150
drop_at $knotX 650 160
click $((APP_X + connectorX)) $((APP_Y + barY))
away
draw_in_steps 250 150 650 160
away
plainPic="$(shot_until connector '[ "$(line_ink "$pic" | cut -d" " -f3)" -ge 90 ]')"
read -r lineX lineY lineW lineH _ <<<"$(line_ink "$plainPic")"
[ "${lineW:-0}" -ge 90 ] || { screen_fail "no connector between the knots"; screen_end; }

open_connector_dialog "first" "$plainPic"
before="$(shot dialog-first)"
check text "$before" $(region x "$formBox")
pick $formX $formY Down Down Return
wavyPic="$(shot dialog-wavy)"
read -r _ _ _ _ n <<<"$(changed_in "$before" "$wavyPic" $(region x "$formBox"))"
expect "the Form group shows the new line form" '[ "${n:-0}" -gt 0 ]'
# Left of the dialog the wavy line leaves the straight one's pixels.
read -r _ _ _ _ n <<<"$(changed_in "$plainPic" "$wavyPic" $((APP_X + 240)) $((APP_Y + 60)) $((DX - APP_X - 250)) 120)"
expect "the connector bends in the doc at once" '[ "${n:-0}" -gt 5 ]'
pick $formX $formY Up Up Return

# The Form group's help window, with its text.
window_of "the Form group's help" click $((DX + helpX)) $((DY + helpY)) || screen_end
check text "$(shot form-help)" $((WIN_X + 4)) $((WIN_Y + 30)) $((WIN_W - 8)) 60
close_by_manager "$WIN_ID"
gone "$WIN_ID" "the help window"

click $((DX + labelTabX)) $((DY + tabY))
labelBefore="$(shot label-tab)"
pick $alignX $alignY Up Return
# The tab caption takes the focus, as when the tab is chosen after the restart.
click $((DX + penTabX)) $((DY + tabY))
click $((DX + labelTabX)) $((DY + tabY))
labelPic="$(shot label-left)"
read -r _ _ _ _ n <<<"$(changed_in "$labelBefore" "$labelPic" $(region x "$alignBox"))"
expect "the alignment list shows \"Left\"" '[ "${n:-0}" -gt 0 ]'
click $((DX + penTabX)) $((DY + tabY))
pick $formX $formY Down Down Return
penPic="$(shot pen-tab-again)"
close_by_manager "$DIALOG_ID"
gone "$DIALOG_ID" "the connector dialog"
away
wavyDoc="$(shot wavy-in-doc)"
read -r _ wavyY _ wavyH _ <<<"$(line_ink "$wavyDoc")"
expect "the wavy connector bends above the straight one (its ink from ${wavyY:-none}, the straight one's from $lineY)" \
    '[ "${wavyY:-9999}" -lt $((lineY - 2)) ]'
app_end "with the changed connector"

# ---- after the restart
app_start || screen_end
restartPic="$(shot_until restart-line '[ "$(line_ink "$pic" | cut -d" " -f3)" -ge 90 ]')"
read -r lineX lineY lineW lineH _ <<<"$(line_ink "$restartPic")"
expect "the connector shows again" '[ "${lineW:-0}" -ge 90 ]'
expect "the connector is as wavy as before the restart (ink from $lineY, ${lineH:-0} high; before from $wavyY, $wavyH high)" \
    'near "${lineY:-0}" "$wavyY" 3 && near "${lineH:-0}" "$wavyH" 3'
open_connector_dialog "after the restart" "$restartPic"
again="$(shot dialog-again)"
expect "the Form group shows the line form chosen before the restart" 'same_in "$penPic" "$again" "$formBox"'
click $((DX + labelTabX)) $((DY + tabY))
expect "the alignment list shows \"Left\" after the restart" 'same_in "$labelPic" "$(shot label-again)" "$alignBox"'
close_by_manager "$DIALOG_ID"
gone "$DIALOG_ID" "the connector dialog"

screen_end
