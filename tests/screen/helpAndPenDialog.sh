#!/usr/bin/env bash
# The help the program ships and the connector's pen dialog, as a new user meets them: "Basic
# Help" in a new user folder asks whether to install the help, Yes installs it from the package
# beside the program and shows the help doc; the About box's "FAQ" has the desktop's launcher
# open the FAQ page beside the program; the connector dialog's "..." opens the pen dialog.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
connectorX=237
knotX=387
helpX=976
aboutX=1000

# The desktop's launcher: a stand-in that notes what it was asked to open.
launcherDir="$SCREEN_ARTEFACTS/launcher"
launched="$SCREEN_ARTEFACTS/launched.txt"
mkdir -p "$launcherDir"
rm -f "$launched"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$launched" >"$launcherDir/xdg-open"
chmod +x "$launcherDir/xdg-open"
export PATH="$launcherDir:$PATH"

# Waits for a new window of the program; sets WIN_ID WIN_X WIN_Y WIN_W WIN_H WIN_TITLE.
window_of() {
    local name=$1 before line
    shift
    before="$(app_windows)"
    "$@"
    if ! line="$(new_window "$before")"; then
        screen_fail "$name did not open"
        return 1
    fi
    read -r WIN_ID WIN_X WIN_Y WIN_W WIN_H _ WIN_TITLE <<<"$line"
}

app_start || screen_end
startPic="$(shot start)"

# ---- "Basic Help": the question, Yes, and the help doc in its window
window_of "the install question" click $((APP_X + helpX)) $((APP_Y + barY)) || screen_end
PIC="$(shot question)"
check text "$PIC" $((WIN_X + 4)) $((WIN_Y + 4)) $((WIN_W - 8)) $((WIN_H - 8))
window_of "the help doc" keys Return || screen_end
helpPic="$(shot help-doc)"
check painted "$helpPic" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H"
check text "$helpPic" $((WIN_X + 4)) $((WIN_Y + 40)) $((WIN_W - 8)) $((WIN_H - 48))
expect "the help doc is the installed one (title: $WIN_TITLE)" 'grep -q "Basic Help" <<<"$WIN_TITLE"'
keys alt+F4
wait_until 5 "! app_windows | grep -q \"^$WIN_ID \"" || screen_fail "the help window did not close"

# ---- the About box's "FAQ": the launcher is asked to open the page beside the program
window_of "About" click $((APP_X + aboutX)) $((APP_Y + barY)) || screen_end
aboutX0=$WIN_X aboutY0=$WIN_Y
shot about >/dev/null
click $((aboutX0 + 84)) $((aboutY0 + 214))
wait_until 10 '[ -s "$launched" ]' || screen_fail "FAQ asked no launcher"
page="$(head -1 "$launched" 2>/dev/null)"
page="${page#file://}"
expect "the launcher opens the FAQ page ($page)" '[ "$(basename "$page")" = trevixFAQ.html ] && [ -s "$page" ]'
keys Escape
wait_until 5 '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "About did not close"

# ---- a connector between two knots; its dialog's "..." opens the pen dialog
drop_at $knotX 250 150
drop_at $knotX 650 160
click $((APP_X + connectorX)) $((APP_Y + barY))
draw_in_steps 250 150 650 160
away
window_of "the connector's menu" click $((APP_X + 450)) $((APP_Y + 155)) 3 || screen_end
shot connector-menu >/dev/null
window_of "the connector dialog" click $((WIN_X + 55)) $((WIN_Y + ${VISUAL_Y:-10})) || screen_end
wrX=$WIN_X wrY=$WIN_Y wrW=$WIN_W wrH=$WIN_H
shot connector-dialog >/dev/null
window_of "the pen dialog" click $((wrX + ${MORE_X:-300})) $((wrY + ${MORE_Y:-100})) || screen_end
penPic="$(shot pen-dialog)"
check painted "$penPic" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H"
check text "$penPic" $((WIN_X + 4)) $((WIN_Y + 4)) $((WIN_W - 8)) $((WIN_H - 8))

screen_end
