#!/usr/bin/env bash
# The help the program ships and the connector's pen dialog, as a new user meets them: "Basic
# Help" in a new user folder asks whether to install the help, Yes installs it from the package
# beside the program and shows the help doc; the About box's "FAQ" has the desktop's launcher open
# the FAQ page beside the program; the connector dialog's "..." opens the pen dialog, and the
# dialog's help window closes with its "Close" panel. Ending the program with the help doc showing
# ends it.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
connectorX=237
knotX=387
helpX=976
aboutX=1000

stand_in_launcher

app_start || screen_end
shot start >/dev/null

# ---- "Basic Help": the question, Yes, and the help doc in a window of its own
window_of "the install question" click $((APP_X + helpX)) $((APP_Y + barY)) || screen_end
check text "$(shot question)" $((WIN_X + 4)) $((WIN_Y + 4)) $((WIN_W - 8)) $((WIN_H - 8))
window_of "the help doc" keys Return || screen_end
expect "the help doc is the installed one (title: $WIN_TITLE)" 'grep -q "^Basic Help" <<<"$WIN_TITLE"'
helpPic="$(shot help-doc)"
check painted "$helpPic" "$WIN_X" "$WIN_Y" "$WIN_W" 300
# The doc's text: its first paragraphs and the list of topics.
check text "$helpPic" $((WIN_X + 8)) $((WIN_Y + 50)) 400 250
xdotool windowactivate "$WIN_ID" 2>/dev/null
app_idle
keys alt+F4
gone "$WIN_ID" "the help doc's window"

# ---- the About box: "FAQ" has the launcher open the page beside the program
window_of "About" click $((APP_X + aboutX)) $((APP_Y + barY)) || screen_end
aboutId=$WIN_ID aboutX0=$WIN_X aboutY0=$WIN_Y
click $((aboutX0 + 27)) $((aboutY0 + 186))
wait_until $SCREEN_PATIENCE '[ -s "$launched" ]' || screen_fail "FAQ asked no launcher"
page="$(head -1 "$launched" 2>/dev/null)"
page="${page#file://}"
expect "the launcher opens the FAQ page beside the program ($page)" \
    '[ "$page" = "$(dirname "$SCREEN_PROGRAM")/trevixFAQ.html" ] && grep -q "<html" "$page"'

click $((aboutX0 + 308)) $((aboutY0 + 277))
gone "$aboutId" "About"

# ---- a connector between two knots; its dialog's "..." opens the pen dialog
knot1X=250 knot1Y=150 knot2X=650 knot2Y=160
first_drop_at $knotX $knot1X $knot1Y
drop_at $knotX $knot2X $knot2Y
click $((APP_X + connectorX)) $((APP_Y + barY))
away
draw_in_steps "$knot1X" "$knot1Y" "$knot2X" "$knot2Y"
away
# The line runs between the knots' discs, a few pixels below where they were dropped; the right
# click goes to it once it shows there.
line_ink() { "$SCREEN_JUDGE" inkbox "$1" $((APP_X + 400)) $((APP_Y + 140)) 100 40; }
connectorPic="$(shot_until connector '[ "$(line_ink "$pic" | cut -d" " -f3)" -ge 90 ]')"
read -r x y w h n <<<"$(line_ink "$connectorPic")"
[ "${w:-0}" -ge 90 ] || { screen_fail "no connector between the knots (ink $x,$y ${w}x$h)"; screen_end; }
window_of "the connector's menu" click $((x + w / 2)) $((y + h / 2)) 3 || screen_end
window_of "the connector dialog" click $((WIN_X + 50)) $((WIN_Y + 110)) || screen_end
connectorId=$WIN_ID
expect "the dialog is the connector's (title: $WIN_TITLE)" 'grep -q "Connector" <<<"$WIN_TITLE"'
shot connector-dialog >/dev/null
window_of "the pen dialog" click $((WIN_X + 43)) $((WIN_Y + 113)) || screen_end
penId=$WIN_ID penX=$WIN_X penY=$WIN_Y penW=$WIN_W penH=$WIN_H
expect "the pen dialog opened (title: $WIN_TITLE)" 'grep -q "Pen Settings" <<<"$WIN_TITLE"'
penPic="$(shot pen-dialog)"
check painted "$penPic" "$penX" "$penY" "$penW" "$penH"
check text "$penPic" $((penX + 4)) $((penY + 4)) $((penW - 8)) $((penH - 8))

# ---- the help window of the pen dialog's "Scaling" page closes with its "Close" panel
click $((penX + 191)) $((penY + 23))
window_of "the help window" click $((penX + 225)) $((penY + 57)) || screen_end
helpId=$WIN_ID
expect "the help window is the image pen's (title: $WIN_TITLE)" 'grep -q "Size of image-pen" <<<"$WIN_TITLE"'
helpWinPic="$(shot help-window)"
check text "$helpWinPic" $((WIN_X + 4)) $((WIN_Y + 4)) $((WIN_W - 8)) 60
check text "$helpWinPic" $((WIN_X + WIN_W / 2 - 30)) $((WIN_Y + WIN_H - 32)) 60 22
click $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H - 22))
gone "$helpId" "the help window (its Close panel)"
expect "the pen dialog stays open" 'app_windows | grep -q "^$penId "'
click $((penX + 296)) $((penY + 268))
gone "$penId" "the pen dialog"
# Escape closes the connector dialog, which got the keys back from the pen dialog.
WIN_ID=$connectorId escape_closes "the connector dialog"

# ---- "End?" answered Yes ends the program, though the help doc still shows in its own window
window_of "the help doc again" click $((APP_X + helpX)) $((APP_Y + barY)) || screen_end
expect "the help doc shows again (title: $WIN_TITLE)" 'grep -q "^Basic Help" <<<"$WIN_TITLE"'
app_end "with the help doc showing"

screen_end
