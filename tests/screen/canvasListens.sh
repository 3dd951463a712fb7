#!/usr/bin/env bash
# The canvas keeps taking input after whatever the person did last: text typed into a new item and
# left with Escape stays on the screen and the next click and Insert make a second item there; the
# same after a rectangle from the insert dialog, after a drag out of a chart's body and after a
# right click on a text item (which opens the item's menu, not the canvas's). After a restart
# with the rectangle still in the doc the canvas takes a new item too.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# Rows of the insert dialog from its top: the nodes, all open, and the list's entries.
shapesDiverseY=147 dataChartsY=105
firstEntryY=27 entryStep=18

# Types TEXT as a new item at X Y (client coordinates) with a click and Insert, ends it with
# Escape and the pointer away, and checks that the text shows there; NAME names the pictures.
item_at() {
    local name=$1 x=$2 y=$3 text=$4 before after l t w h n
    before="$(shot "$name-before")"
    click $((APP_X + x)) $((APP_Y + y))
    keys Insert
    typed "$text"
    keys Escape
    away
    after="$(shot "$name-typed")"
    read -r l t w h n <<<"$("$SCREEN_JUDGE" changed "$before" "$after" $((APP_X + x - 40)) $((APP_Y + y - 40)) 260 80)"
    expect "$name: \"$text\" shows where the canvas was clicked after Escape (ink $l,$t ${w}x$h, $n pixels)" \
        '[ "$n" -gt 40 ] && near "$l" $((APP_X + x)) 30 && near "$t" $((APP_Y + y)) 30'
    check text "$after" $((APP_X + x - 10)) $((APP_Y + y - 25)) 200 50
}

# Opens the insert dialog at X Y with F11 and takes the ENTRY-th entry (from 0) of the node at
# NODE-Y.
insert_from_dialog() {
    click $((APP_X + $2)) $((APP_Y + $3))
    open_and_check "$1-dialog" keys F11 || return 1
    click $((WIN_X + 79)) $((WIN_Y + $4))
    click $((WIN_X + 270)) $((WIN_Y + firstEntryY + $5 * entryStep))
    wait_until 5 '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "$1: the insert dialog did not close"
    away
}

app_start || screen_end

# ---- Escape out of typing leaves the text and a canvas that takes the next item
item_at first 150 120 "Hello World"
item_at second 150 200 "Second"

# ---- a rectangle from the insert dialog, then the next item
insert_from_dialog rectangle 450 120 $shapesDiverseY 3 || screen_end
item_at after-rectangle 450 220 "Third"

# ---- a right click on a text item opens the item's menu, and the canvas listens afterwards
before="$(app_windows)"
click $((APP_X + 170)) $((APP_Y + 120)) 3
line="$(new_window "$before")" || screen_fail "no menu on the text item"
read -r _ mx my mw mh _ <<<"$line"
check text "$(shot item-menu)" "$mx" "$my" "$mw" "$mh"
# The canvas's menu is short (a dozen rows); the item's lists its commands down to "Other
# Properties".
expect "the right click on the text item opens the item's menu (${mh} px tall)" '[ "${mh:-0}" -gt 330 ]'
keys Escape
wait_until 5 '[ "$(app_windows | wc -l)" -le 1 ]'
item_at after-menu 150 300 "Fourth"

# ---- a drag out of a chart's body, then the next item
insert_from_dialog chart 700 250 $dataChartsY 0 || screen_end
drag $((APP_X + 790)) $((APP_Y + 340)) $((APP_X + 960)) $((APP_Y + 420))
away
item_at after-drag 450 380 "Fifth"

# ---- the doc ended with the rectangle in it and started again: the canvas takes a new item
app_end "with the rectangle"
app_start || screen_end
item_at restarted 150 380 "Again"
screen_end
