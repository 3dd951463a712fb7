#!/usr/bin/env bash
# The T-marker of a step connector as a person sets it: the dialog of a step connector from the
# insert dialog has the "Other Markers" tab (a straight connector's has none), its list takes
# "Dot" and its button then offers "be pref", which saves the choice as the preferred T-marker and
# says "is pref" again. After a restart the connector's dialog still shows "Dot".
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# The insert dialog: its "Connectors" node and the entries "Straight Connector", "Step Connector".
connectorsY=189 straightY=27 stepY=45
# The connector's popup: "Visual Properties".
visualPropsY=110
# The dialog's client area: the tab captions ("Pen", "Other Markers") and the row of the T-marker
# list and its preference button; the tabs right of "Label".
penTabX=33 otherTabX=233 tabY=24 markerX=52 markerY=57 prefX=267
markerRow="18 44 300 26" markerList="18 44 66 26" prefBox="240 44 60 26" tabsAfterLabel="175 12 120 24"

region() { local b=($1); echo $((DX + b[0])) $((DY + b[1])) "${b[2]}" "${b[3]}"; }
same_in() { [ "$(changed_in "$1" "$2" $(region "$3") | cut -d' ' -f5)" = 0 ]; }

# A connector from the insert dialog's entry at ENTRY_Y, placed where the canvas is clicked (X Y,
# client coordinates); sets lineX lineY to a point on it.
insert_connector() {
    local name=$1 x=$2 y=$3 entryY=$4 before pic l t w h n
    before="$(shot "$name-before")"
    click $((APP_X + x)) $((APP_Y + y))
    wait_active "$APP_WIN" "the main window ($name)"
    window_of "the insert dialog ($name)" keys F11 || return 1
    click $((WIN_X + 79)) $((WIN_Y + connectorsY))
    app_idle
    click $((WIN_X + 270)) $((WIN_Y + entryY))
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the insert dialog did not close ($name)"
    # Unselected, the connector shows its line alone.
    click $((APP_X + 950)) $((APP_Y + 450))
    away
    pic="$(shot "$name")"
    read -r l t w h n <<<"$(canvas_change "$before" "$pic")"
    expect "the $name shows where the canvas was clicked (ink $l,$t ${w}x$h)" '[ "${n:-0}" -gt 20 ] && near "$l" $((APP_X + x)) 30'
    # A step connector steps across its box's middle; a straight one crosses it there too.
    lineX=$((l + w / 2)) lineY=$((t + h / 2))
}

# The connector's dialog from its popup; sets DIALOG_ID DX DY.
open_connector_dialog() {
    window_of "the connector's popup ($1)" click "$lineX" "$lineY" 3 || return 1
    window_of "the connector's dialog ($1)" click $((WIN_X + 40)) $((WIN_Y + visualPropsY)) || return 1
    DIALOG_ID=$WIN_ID DX=$WIN_X DY=$WIN_Y
    local kind=$2
    expect "the dialog is the ${kind}'s ($1, title: $WIN_TITLE)" 'grep -q "^$kind" <<<"$WIN_TITLE"'
}

# The "Other Markers" tab, pictured as NAME once its caption has the focus.
other_markers() {
    click $((DX + otherTabX)) $((DY + tabY))
    shot "$1"
}

close_dialog() {
    close_by_manager "$DIALOG_ID"
    gone "$DIALOG_ID" "the connector's dialog ($1)"
}

app_start || screen_end

# ---- a straight connector's dialog has no "Other Markers" tab
insert_connector straight 200 120 $straightY || screen_end
open_connector_dialog straight "Straight Connector" || screen_end
straightPic="$(shot straight-dialog)"
close_dialog straight

# ---- a step connector's "Other Markers": "Dot", then saved as the preferred T-marker
insert_connector step 600 300 $stepY || screen_end
stepX=$lineX stepY=$lineY
open_connector_dialog step "Step Connector" || screen_end
penPic="$(shot step-dialog)"
read -r _ _ _ _ n <<<"$(changed_in "$straightPic" "$penPic" $(region "$tabsAfterLabel"))"
expect "the step connector's dialog has a tab more than the straight one's ($n pixels changed)" '[ "${n:-0}" -gt 30 ]'
check text "$penPic" $(region "$tabsAfterLabel")
nonePic="$(other_markers other-none)"
check text "$nonePic" $(region "$markerRow")
pick $markerX $markerY Down Return
dotPic="$(other_markers other-dot)"
read -r _ _ _ _ n <<<"$(changed_in "$nonePic" "$dotPic" $(region "$markerRow"))"
expect "the T-marker list shows \"Dot\" and its button \"be pref\" ($n pixels changed)" '[ "${n:-0}" -gt 30 ]'
window_of "the question of \"be pref\"" click $((DX + prefX)) $((DY + markerY)) || screen_end
expect "\"be pref\" asks before it saves (title: $WIN_TITLE)" 'grep -q "^Confirm" <<<"$WIN_TITLE"'
wait_active "$WIN_ID" "the question of \"be pref\""
keys Return
gone "$WIN_ID" "the question of \"be pref\""
prefPic="$(other_markers other-pref)"
read -r _ _ _ _ n <<<"$(changed_in "$dotPic" "$prefPic" $(region "$markerRow"))"
expect "the button says \"is pref\" once the T-marker is the preferred one ($n pixels changed)" '[ "${n:-0}" -gt 10 ]'
expect "the list still shows \"Dot\"" '! same_in "$nonePic" "$prefPic" "$markerRow"'
close_dialog step
app_end "with the T-marker"

# ---- after the restart: the connector keeps "Dot", the preferred T-marker
app_start || screen_end
lineX=$stepX lineY=$stepY
open_connector_dialog "after the restart" "Step Connector" || screen_end
keptPic="$(other_markers restart-kept)"
expect "the connector's T-marker is still \"Dot\"" 'same_in "$prefPic" "$keptPic" "$markerList"'
check text "$keptPic" $(region "$prefBox")
close_dialog "after the restart"

screen_end
