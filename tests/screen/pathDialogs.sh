#!/usr/bin/env bash
# The base path of relative-linked special docs as a person changes it: "Trevix Settings" from
# the main menu shows the "Location" page; its "Change" of "Relative-Linked Special Docs" opens
# the change dialog with the base path in use; a path typed there becomes the base path when the
# dialog closes: the page shows it at once, "Info" tells that it is not available, and after the
# program ended the settings store holds it. "Default" in the change dialog shows the default
# base path again.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

app_start || screen_end
open_settings first || screen_end
locationPic="$(shot location)"

# Where the controls of the relative links lie in the settings' client area.
rLinkInfoX=440 rLinkChangeX=491 rLinkY=251
rLinkLabelX=35 rLinkLabelY=242 rLinkLabelW=380 rLinkLabelH=20
settingsCloseX=521 settingsCloseY=305

window_of "the change dialog" click $((DX + rLinkChangeX)) $((DY + rLinkY)) || screen_end
changeId=$WIN_ID changeX=$WIN_X changeY=$WIN_Y changeW=$WIN_W changeH=$WIN_H
expect "the change dialog is the base path's (title: $WIN_TITLE)" 'grep -q "^Change: Basepath" <<<"$WIN_TITLE"'
# Where the controls lie in the change dialog's client area.
defaultX=429 defaultY=52 changeCloseX=476 changeCloseY=92

# ---- a typed base path becomes the base path when the dialog closes
wait_active "$changeId" "the change dialog"
keys ctrl+a
typed /srv/relbase
typedPic="$(shot typed)"
check text "$typedPic" $((changeX + 26)) $((changeY + 45)) 200 14
click $((changeX + changeCloseX)) $((changeY + changeCloseY))
gone "$changeId" "the change dialog (Close)"
changedPic="$(shot location-changed)"
read -r x y w h n <<<"$(changed_in "$locationPic" "$changedPic" $((DX + rLinkLabelX)) $((DY + rLinkLabelY)) "$rLinkLabelW" "$rLinkLabelH")"
expect "the page shows the typed base path at once (changed $x,$y ${w}x$h, $n pixels)" '[ "${n:-0}" -gt 100 ] && [ "${w:-0}" -gt 60 ]'

# ---- "Info" tells of the typed path
window_of "the info dialog" click $((DX + rLinkInfoX)) $((DY + rLinkY)) || screen_end
infoId=$WIN_ID
expect "the info dialog is the base path's (title: $WIN_TITLE)" 'grep -q "^Info: Basepath" <<<"$WIN_TITLE"'
check text "$(shot info)" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H"
wait_active "$infoId" "the info dialog"
keys Escape
gone "$infoId" "the info dialog (Escape)"

click $((DX + settingsCloseX)) $((DY + settingsCloseY))
gone "$SETTINGS_ID" "the settings dialog"
app_end first

# ---- after a new start the page shows the typed path; "Default" gives the default one back
app_start || screen_end
open_settings second || screen_end
againPic="$(shot location-again)"
read -r x y w h n <<<"$(changed_in "$changedPic" "$againPic" $((DX + rLinkLabelX)) $((DY + rLinkLabelY)) "$rLinkLabelW" "$rLinkLabelH")"
expect "the typed base path is kept over the restart ($n pixels differ)" '[ "${n:-1}" -eq 0 ]'
window_of "the change dialog again" click $((DX + rLinkChangeX)) $((DY + rLinkY)) || screen_end
changeId=$WIN_ID changeX=$WIN_X changeY=$WIN_Y
click $((changeX + defaultX)) $((changeY + defaultY))
click $((changeX + changeCloseX)) $((changeY + changeCloseY))
gone "$changeId" "the change dialog (Close after Default)"
defaultPic="$(shot location-default)"
read -r x y w h n <<<"$(changed_in "$locationPic" "$defaultPic" $((DX + rLinkLabelX)) $((DY + rLinkLabelY)) "$rLinkLabelW" "$rLinkLabelH")"
expect "\"Default\" shows the default base path again ($n pixels differ from the first start)" '[ "${n:-1}" -eq 0 ]'
click $((DX + settingsCloseX)) $((DY + settingsCloseY))
gone "$SETTINGS_ID" "the settings dialog (second)"
app_end second

screen_end
