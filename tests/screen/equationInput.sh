#!/usr/bin/env bash
# An equation placed with the tool bar's Σ takes the keys and the pointer at once: Space, the key
# its menu names for "Edit Equation", opens the equation dialog, and so does a double click on the
# equation once the dialog is closed. A second equation placed with Σ is the one selected: no
# highlight stays on the first. Closing the dialog leaves the canvas taking a new item.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
equationX=287

# Runs the ACTION and expects the equation dialog ("MathML") to open; closes it again.
dialog_from() {
    local name=$1
    shift
    window_of "$name: the equation dialog" "$@" || return 1
    expect "$name opens the equation dialog (title: $WIN_TITLE)" 'grep -q "MathML" <<<"$WIN_TITLE"'
    check painted "$(shot "$name-dialog")" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H"
    close_windows "$name: the equation dialog"
    away
}

app_start || screen_end
empty="$(shot empty)"

# ---- Σ, the pointer brought into the doc as a hand moves it, and a click there
drop_at $equationX 150 100
placed="$(shot_until placed '[ "$(changed_in "$empty" "$pic" "$APP_X" $((APP_Y + 32)) 1000 440 | cut -d" " -f5)" -gt 40 ]')"
read -r eqL eqT eqW eqH n <<<"$(changed_in "$empty" "$placed" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "the equation shows where the canvas was clicked (ink $eqL,$eqT ${eqW}x$eqH, $n pixels)" \
    '[ "$n" -gt 40 ] && near "$eqL" $((APP_X + 150)) 12 && near "$eqT" $((APP_Y + 100)) 12'

# ---- Space goes to the placed equation: its editor opens
dialog_from space keys space

# ---- a double click on the equation opens its editor
dialog_from double-click dclick $((eqL + eqW / 2)) $((eqT + eqH / 2))

# ---- a second equation placed with Σ is the one selected: the first shows no highlight any more
highlight_near() {
    "$SCREEN_JUDGE" count "$1" $(($2 - 10)) $(($3 - 10)) $((eqW + 20)) $((eqH + 20)) E0EAFC 6 | cut -d" " -f5
}
shown="$(shot first-selected)"
firstLit=$(highlight_near "$shown" "$eqL" "$eqT")
drop_at $equationX 350 100
second="$(shot_until second-placed '[ "$(changed_in "$shown" "$pic" $((APP_X + 300)) $((APP_Y + 60)) 200 100 | cut -d" " -f5)" -gt 40 ]')"
read -r e2L e2T _ _ _ <<<"$(changed_in "$shown" "$second" $((APP_X + 300)) $((APP_Y + 60)) 200 100)"
firstAfter=$(highlight_near "$second" "$eqL" "$eqT")
secondLit=$(highlight_near "$second" "$e2L" "$e2T")
expect "only the new equation shows selected (highlight pixels: first $firstLit, then $firstAfter; second $secondLit)" \
    '[ "${firstLit:-0}" -gt 0 ] && [ "${firstAfter:-1}" -eq 0 ] && [ "${secondLit:-0}" -gt 0 ]'

# ---- afterwards the canvas takes a new item where it is clicked
before="$(shot before-item)"
click $((APP_X + 450)) $((APP_Y + 250))
keys Insert
typed "Next"
keys Escape
away
after="$(shot item)"
read -r l t w h n <<<"$(changed_in "$before" "$after" $((APP_X + 420)) $((APP_Y + 220)) 240 70)"
expect "a new item shows where the canvas was clicked (ink $l,$t ${w}x$h, $n pixels)" \
    '[ "${n:-0}" -gt 40 ] && near "$l" $((APP_X + 450)) 20 && near "$t" $((APP_Y + 250)) 20'
screen_end
