#!/usr/bin/env bash
# A zoom step shows at once: with the pointer resting on a zoom button, each click draws the
# canvas at the new zoom without the pointer moving over the canvas. Both buttons, a few times,
# since a late redraw may now and then be hidden by a paint that happens to come.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
zoomInX=111
zoomOutX=135

app_start || screen_end
type_item 300 200 "Hello World"
type_item 500 320 "Zoom"

# The canvas below the tool bar, clear of the buttons' tooltips and of the status bar.
canvas_change() { "$SCREEN_JUDGE" changed "$1" "$2" $((APP_X + 250)) $((APP_Y + 120)) 700 330; }

# Clicks the button under the pointer and expects the canvas to change within two seconds; NAME
# names the pictures.
zoom_click() {
    local name=$1 before after n
    before="$(shot "$name-before")"
    xdotool click 1
    after="$(SCREEN_PATIENCE=2 shot_until "$name-after" '[ "$(canvas_change "$before" "$pic" | cut -d" " -f5)" -gt 200 ]')"
    read -r _ _ _ _ n <<<"$(canvas_change "$before" "$after")"
    expect "$name redraws the canvas with the pointer still ($n pixels changed)" '[ "${n:-0}" -gt 200 ]'
}

xdotool mousemove --sync $((APP_X + zoomInX)) $((APP_Y + barY))
for i in 1 2 3; do zoom_click "zoom-in-$i"; done
xdotool mousemove --sync $((APP_X + zoomOutX)) $((APP_Y + barY))
for i in 1 2 3; do zoom_click "zoom-out-$i"; done
screen_end
