#!/usr/bin/env bash
# An item's link as a person sets it: Ctrl+F2 on a selected item opens "Link Settings" on a link
# of no target, shown as a special doc; the help button beside the kind opens the help window
# titled with the dialog's caption; choosing "Standard lib-doc" shows the doc-id group with its
# own help button in place of the special doc's field.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

app_start || screen_end
item_link_settings "Plans"
expect "the dialog is \"Link Settings\"" 'app_windows | grep -q "Link Settings"'
DX=$WIN_X DY=$WIN_Y
special="$(shot special)"

# ---- the "?" beside the kind: the help window, titled with the dialog's caption
window_of "the link help" click $((DX + 449)) $((DY + 85)) || screen_end
expect "the help window is titled with the dialog's caption ($WIN_TITLE)" 'grep -q "?   Link Settings" <<<"$WIN_TITLE"'
# The paragraph's first lines: a dense block of several lines reads as one stroke.
check text "$(shot help)" "$WIN_X" "$WIN_Y" "$WIN_W" 30
close_windows "the help window" 2

# ---- "Standard lib-doc": the doc-id group with the lib-doc's help in place of the special doc's
pick 130 85 Up Return
standard="$(shot standard)"
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$special" "$standard" $((DX + 10)) $((DY + 95)) 470 80)"
expect "the doc-id group takes the special doc's place ($n pixels changed)" '[ "${n:-0}" -gt 100 ]'
window_of "the lib-doc help" click $((DX + 449)) $((DY + 154)) || screen_end
expect "the id group's help is the lib-doc's ($WIN_TITLE)" 'grep -q "?   Standard Lib-Doc" <<<"$WIN_TITLE"'
check text "$(shot lib-doc-help)" "$WIN_X" "$WIN_Y" "$WIN_W" 30
close_windows "the help window" 2
close_windows "the link settings"
screen_end
