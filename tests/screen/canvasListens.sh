#!/usr/bin/env bash
# The canvas keeps taking input whatever the person did last. Text typed into a new item and left
# with Escape stays readable where it was typed, and the next click and Insert make a second item
# there. The same after "A+" while typing and a click on the text, after a rectangle from the
# insert dialog, after a band dragged out of a chart's body, and after a restart with the
# rectangle still in the doc. A click into the text being typed moves the caret there, and the
# typing goes on at the click.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
largerX=718   # "A+"
frameModeX=412   # the mouse-frame button
# Rows of the insert dialog from its top: the nodes, all open, and the entries of the list.
shapesDiverseY=147 dataChartsY=105
firstEntryY=27 entryStep=18

# Types TEXT as a new item at X Y (client coordinates): a click there, Insert, the text, Escape,
# the pointer away. The text must show readable where it was typed; NAME names the pictures.
item_at() {
    local name=$1 x=$2 y=$3 text=$4 before after l t w h n
    before="$(shot "$name-before")"
    click $((APP_X + x)) $((APP_Y + y))
    keys Insert
    typed "$text"
    keys Escape
    away
    after="$(shot "$name-typed")"
    read -r l t w h n <<<"$("$SCREEN_JUDGE" changed "$before" "$after" $((APP_X + x - 30)) $((APP_Y + y - 30)) 240 70)"
    expect "$name: \"$text\" shows where the canvas was clicked (ink $l,$t ${w}x$h, $n pixels)" \
        '[ "${n:-0}" -gt 40 ] && near "$l" $((APP_X + x)) 20 && near "$t" $((APP_Y + y)) 20'
    check text "$after" $((APP_X + x - 6)) $((APP_Y + y - 6)) 200 36
}

# Opens the insert dialog at X Y with F11 and takes the ENTRY-th entry (from 0) of the node at
# NODE-Y of the dialog.
insert_from_dialog() {
    click $((APP_X + $2)) $((APP_Y + $3))
    window_of "$1: the insert dialog" keys F11 || return 1
    click $((WIN_X + 79)) $((WIN_Y + $4))
    click $((WIN_X + 270)) $((WIN_Y + firstEntryY + $5 * entryStep))
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "$1: the insert dialog did not close"
    away
}

app_start || screen_end

# ---- Escape out of typing leaves the text readable, and the canvas takes the next item
item_at first 60 60 "Hello World"
item_at second 60 130 "Second one"

# ---- a click into the text being typed moves the caret there: the typing goes on at the click
click $((APP_X + 60)) $((APP_Y + 200))
keys Insert
typed "Hello World"
away
before="$(shot caret-typed)"
read -r l t w h _ <<<"$("$SCREEN_JUDGE" inkbox "$before" $((APP_X + 50)) $((APP_Y + 190)) 200 40)"
# Between "Hel" and "lo", about a quarter into the text's ink.
click $((l + w / 4)) $((t + h / 2))
typed "ZZ"
# A click on the empty canvas ends the typing and leaves the text unselected.
click $((APP_X + 450)) $((APP_Y + 250))
away
after="$(shot caret-inserted)"
read -r cl _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$before" "$after" $((APP_X + 50)) $((APP_Y + 190)) 200 40)"
# "Hel" stays as it was; the change starts where the text was clicked (not at the text's start,
# nor only at its end, where the edit's mark goes).
expect "\"ZZ\" typed after a click into the text goes in at the click (text from $l, ${w}px wide; change from ${cl:-none}, $n pixels)" \
    '[ "${n:-0}" -gt 20 ] && [ "$cl" -gt $((l + w / 8)) ] && [ "$cl" -lt $((l + w / 2)) ]'
check text "$after" $((APP_X + 54)) $((APP_Y + 194)) 200 36

# ---- "A+" while typing and a click on the text, then the next item
click $((APP_X + 320)) $((APP_Y + 60))
keys Insert
typed "Bigger text"
click $((APP_X + largerX)) $((APP_Y + barY))
click $((APP_X + 335)) $((APP_Y + 68))
item_at after-larger 320 130 "After larger"

# ---- a rectangle from the insert dialog, then the next item
insert_from_dialog rectangle 560 60 $shapesDiverseY 3 || screen_end
item_at after-rectangle 560 160 "Third one"

# ---- a drag out of a chart's body with the mouse-frame button down (a band), then the next item
insert_from_dialog chart 680 230 $dataChartsY 0 || screen_end
click $((APP_X + frameModeX)) $((APP_Y + barY))
drag $((APP_X + 770)) $((APP_Y + 320)) $((APP_X + 960)) $((APP_Y + 430))
click $((APP_X + frameModeX)) $((APP_Y + barY))
away
item_at after-drag 60 300 "Fifth one"

# ---- ended with the rectangle in the doc and started again: the canvas takes a new item
app_end "with the rectangle"
app_start || screen_end
item_at restarted 320 300 "Again here"
screen_end
