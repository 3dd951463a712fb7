#!/usr/bin/env bash
# Going into the past shows the doc where its window stood when the step began: an item's text
# edited at a larger zoom, the view zoomed out again, and one step into the past shows the text
# as it was, at the place and the size it had on the screen when the edit began.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
pastX=437
zoomInX=111
zoomOutX=135

# The text's dark ink in the canvas: "X Y W H N".
text_ink() { "$SCREEN_JUDGE" count "$1" "$APP_X" $((APP_Y + 40)) 1000 420 000000 100; }

# Clicks the tool bar button at X (client coordinates) N times, each click handled before the next.
press_times() {
    local x=$1 n=$2 i
    xdotool mousemove --sync $((APP_X + x)) $((APP_Y + barY))
    for ((i = 0; i < n; i++)); do
        xdotool click 1
        app_idle
    done
    away
}

app_start || screen_end
type_item 200 150 "Hello"
press_times "$zoomInX" 3
read -r zx zy zw zh zn <<<"$(text_ink "$(shot zoomed)")"
expect "the zoomed text shows (ink $zx,$zy ${zw}x$zh, $zn pixels)" '[ "${zn:-0}" -gt 30 ]'

# ---- the text edited where it shows: a press selects it, a second one edits it at the pointer
click $((zx + zw - 2)) $((zy + zh / 2))
app_idle
click $((zx + zw - 2)) $((zy + zh / 2))
keys End
typed "XYZ"
click $((APP_X + 900)) $((APP_Y + 420))
away
read -r ex ey ew eh _ <<<"$(text_ink "$(shot edited)")"
expect "the edit made the text wider (${zw} -> ${ew:-0})" '[ "${ew:-0}" -gt $((zw + 10)) ]'

# ---- the view zoomed out, then one step into the past
press_times "$zoomOutX" 4
read -r ox oy ow oh _ <<<"$(text_ink "$(shot zoomed-out)")"
expect "zoomed out, the text is smaller (${ew:-0}x${eh:-0} -> ${ow:-0}x${oh:-0})" '[ "${ow:-0}" -lt "${ew:-0}" ]'
press_times "$pastX" 1
read -r px py pw ph pn <<<"$(text_ink "$(shot past)")"
expect "one step into the past shows the text as before the edit, where it stood then (ink $px,$py ${pw}x$ph against $zx,$zy ${zw}x$zh)" \
    'near "${px:-0}" "$zx" 2 && near "${py:-0}" "$zy" 2 && near "${pw:-0}" "$zw" 2 && near "${ph:-0}" "$zh" 2'
screen_end
