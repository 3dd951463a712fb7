#!/usr/bin/env bash
# The main window's split as a person changes it: the splitter between the doc and the note panel
# dragged up, then a right click on it setting the two side by side; after a restart the doc is
# shown side by side again, a right click stacks them, and the next start shows them stacked.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# The column of the main splitter standing between the doc and the note panel side by side.
side_bar() {
    local x
    for ((x = APP_X + 20; x < APP_X + APP_W - 30; x += 2)); do
        [ "$("$SCREEN_JUDGE" colour "$1" $x $((APP_Y + 300)))" = "$splitterFace" ] && { echo $x; return; }
    done
}

app_start || screen_end
y0="$(note_splitter_row "$(shot start)")"
expect "the doc and the note panel stand stacked at the start (splitter at ${y0:-none})" '[ -n "$y0" ]'
[ -n "$y0" ] || screen_end
drag $((APP_X + 600)) $((y0 + 3)) $((APP_X + 600)) $((y0 - 150))
y1="$(note_splitter_row "$(shot dragged)")"
expect "the dragged splitter stands higher (${y1:-none}, from $y0)" '[ -n "$y1" ] && near "$y1" $((y0 - 150)) 12'
[ -n "$y1" ] || screen_end
click $((APP_X + 600)) $((y1 + 3)) 3
x1="$(side_bar "$(shot sideBySide)")"
expect "a right click on the splitter sets the doc and the note panel side by side (splitter at ${x1:-none})" '[ -n "$x1" ]'
app_end first

app_start || screen_end
x2="$(side_bar "$(shot second-start)")"
expect "after a restart the doc is shown side by side again (splitter at ${x2:-none}, was ${x1:-none})" \
    '[ -n "$x2" ] && [ -n "$x1" ] && near "$x2" "$x1" 6'
[ -n "$x2" ] || screen_end
click $((x2 + 3)) $((APP_Y + 300)) 3
y2="$(note_splitter_row "$(shot stackedAgain)")"
expect "a second right click stacks them again (splitter at ${y2:-none})" '[ -n "$y2" ]'
app_end second

app_start || screen_end
y3="$(note_splitter_row "$(shot third-start)")"
expect "the next start shows them stacked as they were left (${y3:-none}, was ${y2:-none})" \
    '[ -n "$y3" ] && [ -n "$y2" ] && near "$y3" "$y2" 6'
screen_end
