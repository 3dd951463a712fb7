#!/usr/bin/env bash
# A step connector drawn click by click as a person draws one: a press and release on a knot's
# port starts it, each click adds a corner, and the line follows the pointer after each click and
# onto the item; a right click, also at once after a click, opens the drawing menu; a click on
# the item it goes to ends it there, and the connector is in the doc after a restart.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# The tool bar's buttons, from the left edge of the main window's client area.
barY=14
connectorX=237
knotX=387

# One pointer move to X Y (client coordinates), taken by the program before the next input.
step_to() {
    xdotool mousemove --sync $((APP_X + $1)) $((APP_Y + $2))
    app_idle
}
# A click at the pointer, taken by the program before the next input.
click_here() {
    xdotool click "${1:-1}"
    app_idle
}
# The changed ink between the pictures in the box X Y W H (client coordinates): "X Y W H N".
ink_in() { changed_in "$1" "$2" $((APP_X + $3)) $((APP_Y + $4)) "$5" "$6"; }

app_start || screen_end
goalX=600 goalY=400
empty="$(shot empty)"
first_drop_at $knotX 200 150
# The knot's centre, in client coordinates.
read -r x y w h _ <<<"$(canvas_change "$empty" "$(shot knot)")"
knotCX=$((x + w / 2 - APP_X)) knotCY=$((y + h / 2 - APP_Y))
screen_log "knot at $knotCX,$knotCY (${w}x$h)"
put $((APP_X + goalX)) $((APP_Y + goalY)) "Goal"
away
objects="$(shot objects)"

# ---- the start: a click on the knot's port
click $((APP_X + connectorX)) $((APP_Y + barY))
# Pressed in the knot's right half, the connector leaves it to the right.
step_to $((knotCX + 40)) $knotCY
step_to $((knotCX + 4)) $knotCY
click_here
# The first leg runs right to the pointer.
step_to 400 $knotCY
pic="$(shot leg1)"
read -r x _ w _ n <<<"$(ink_in "$objects" "$pic" $((knotCX + 12)) $((knotCY - 6)) $((400 - knotCX - 12)) 12)"
expect "the first leg follows the pointer to the right (ink from $x, ${w}px wide)" '[ "${w:-0}" -ge 150 ]'
# A click adds a corner, and a right click there at once opens the drawing menu: its last entry,
# "Continue", goes on drawing.
click_here
open_draw_menu() {
    local before line
    before="$(app_windows)"
    click_here 3
    if ! line="$(new_window "$before")"; then
        screen_fail "a right click while drawing opened no menu ($1)"
        return 1
    fi
    settled_window "$line"
    read -r MENU_ID MENU_X MENU_Y MENU_W MENU_H _ <<<"$line"
    check text "$(shot "draw-menu-$1")" "$MENU_X" "$MENU_Y" "$MENU_W" "$MENU_H"
}
if open_draw_menu corner; then
    xdotool mousemove --sync $((MENU_X + 30)) $((MENU_Y + MENU_H - 12)) click 1
    gone "$MENU_ID" "the drawing menu"
fi
# The next move draws the second leg down to the pointer.
step_to 400 $goalY
pic="$(shot leg2)"
read -r _ y _ h n <<<"$(ink_in "$objects" "$pic" 394 $((knotCY + 8)) 12 $((goalY - knotCY - 8)))"
expect "after the click the second leg follows the pointer down (ink ${h:-0}px high)" '[ "${h:-0}" -ge 180 ]'
click_here
step_to 500 $goalY
leg3="$(shot leg3)"
read -r x _ w _ n <<<"$(ink_in "$objects" "$leg3" 406 $((goalY - 6)) 90 12)"
expect "after the second click the third leg follows the pointer right (ink ${w:-0}px wide)" '[ "${w:-0}" -ge 70 ]'
# A right click away from the corner opens the menu too; Escape closes it.
if open_draw_menu leg; then
    keys Escape
    gone "$MENU_ID" "the drawing menu (Escape)"
fi
# The line follows the pointer onto the item, and a click there ends the connector on it.
step_to $((goalX + 10)) $goalY
pic="$(shot on-item)"
read -r x _ w _ n <<<"$(ink_in "$leg3" "$pic" 504 $((goalY - 6)) $((goalX - 504 - 4)) 12)"
expect "the line follows the pointer onto the item (ink ${w:-0}px wide)" '[ "${w:-0}" -ge 70 ]'
click_here
away
pic="$(shot ended)"
read -r x _ w _ n <<<"$(ink_in "$objects" "$pic" 406 $((goalY - 6)) $((goalX - 406 - 4)) 12)"
expect "the connector reaches the item (ink ${w:-0}px wide)" '[ "${w:-0}" -ge 150 ]'
step_to 700 200
pic2="$(shot moved-after)"
read -r _ _ _ _ n <<<"$(ink_in "$pic" "$pic2" 0 40 1000 440)"
expect "after the click on the item the connector no longer follows the pointer (${n:-0} pixels changed)" '[ "${n:-0}" -lt 40 ]'
app_end first

app_start || screen_end
pic="$(shot restarted)"
read -r x _ w _ n <<<"$(ink_in "$objects" "$pic" 406 $((goalY - 6)) $((goalX - 406 - 4)) 12)"
expect "after a restart the connector runs to the item (ink ${w:-0}px wide)" '[ "${w:-0}" -ge 150 ]'
read -r _ y _ h n <<<"$(ink_in "$objects" "$pic" 394 $((knotCY + 8)) 12 $((goalY - knotCY - 8)))"
expect "after a restart the connector's corners stand where they were clicked (${h:-0}px of the second leg)" '[ "${h:-0}" -ge 180 ]'
screen_end
