#!/usr/bin/env bash
# The list of N-lines as a person uses it: a right click on "N-Line/Back" opens the navigation
# line, its "N-Lines" the list of the N-line files. "Add new" asks for a name; a name typed
# without an extension makes the empty file "<name>.nl" in the N-lines folder and a new row that
# is the selected one; "Rename" and "Delete" are then enabled, and "Delete" takes the file and its
# row away again. "Cancel" closes the list.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
nLineBackX=487

# The N-line files of the session's user folder with that name.
nline_files() { find "$SCREEN_HOME" -name "$1" -type f 2>/dev/null; }

app_start || screen_end

window_of "the navigation line" click $((APP_X + nLineBackX)) $((APP_Y + barY)) 3 || screen_end
lineId=$WIN_ID
window_of "the N-line list" click $((WIN_X + 387)) $((WIN_Y + 17)) || screen_end
listId=$WIN_ID listX=$WIN_X listY=$WIN_Y listW=$WIN_W listH=$WIN_H
expect "the list is \"N-Lines\" (title: $WIN_TITLE)" 'grep -q "^N-Lines" <<<"$WIN_TITLE"'
listBefore="$(shot list-before)"
check painted "$listBefore" "$listX" "$listY" "$listW" "$listH"

# Where the controls lie in the list's client area: the rows, the side buttons, "Cancel".
rowsX=12 rowsY=12 rowsW=238 rowsH=60
addX=314 addY=21
sideX=262 sideY=60 sideW=104 sideH=100
deleteX=314 deleteY=150
cancelX=81 cancelY=298

# ---- "Add new": the name without an extension gives "trip.nl", a file and the selected row
window_of "the name question" click $((listX + addX)) $((listY + addY)) || screen_end
nameId=$WIN_ID
expect "the name question is \"Add new N-Line\" (title: $WIN_TITLE)" 'grep -q "^Add new N-Line" <<<"$WIN_TITLE"'
wait_active "$nameId" "the name question"
typed trip
keys Return
gone "$nameId" "the name question"
wait_until $SCREEN_PATIENCE '[ -n "$(nline_files trip.nl)" ]'
file="$(nline_files trip.nl)"
expect "the new N-line is the empty file trip.nl (${file:-none})" '[ -n "$file" ] && [ ! -s "$file" ]'
listAdded="$(shot list-added)"
read -r x y w h n <<<"$(changed_in "$listBefore" "$listAdded" $((listX + rowsX)) $((listY + rowsY)) "$rowsW" "$rowsH")"
expect "the new row shows at the top, selected (changed $x,$y ${w}x$h, $n pixels)" \
    '[ "${n:-0}" -gt 200 ] && [ "$h" -le 24 ] && near "$y" $((listY + rowsY)) 6'
read -r x y w h n <<<"$(changed_in "$listBefore" "$listAdded" $((listX + sideX)) $((listY + sideY)) "$sideW" "$sideH")"
expect "\"Rename\" and \"Delete\" are enabled for the new row (changed $x,$y ${w}x$h, $n pixels)" \
    '[ "${n:-0}" -gt 20 ] && [ "$((y + h))" -gt $((listY + deleteY)) ]'

# ---- "Delete" takes the file and its row away
click $((listX + deleteX)) $((listY + deleteY))
wait_until $SCREEN_PATIENCE '[ -z "$(nline_files trip.nl)" ]' || screen_fail "\"Delete\" left trip.nl"
listDeleted="$(shot list-deleted)"
read -r x y w h n <<<"$(changed_in "$listBefore" "$listDeleted" $((listX + rowsX)) $((listY + rowsY)) "$rowsW" "$rowsH")"
expect "the row has gone with the file ($n pixels differ from the empty list)" '[ "${n:-0}" -eq 0 ]'

click $((listX + cancelX)) $((listY + cancelY))
gone "$listId" "the N-line list (Cancel)"
expect "the navigation line stays open" 'app_windows | grep -q "^$lineId "'

screen_end
