#!/usr/bin/env bash
# A zoom step shows at once: with the pointer resting on a zoom button, each click draws the
# canvas at the new zoom without the pointer moving over the canvas. Both buttons, a few times,
# since a late redraw may now and then be hidden by a paint that happens to come. At 148 per cent
# the underline of bold-italic text reaches as far as its last letter, which leans past the
# text's width, while the text is edited and after.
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

# The underline of the text at X Y W H of PIC (client coordinates of a box around it) against its
# letters: the text's dark ink (the edit's blue marks left out) gives the columns; in them a row of
# one long run is the underline, every other row the letters.
underline_reaches() {
    local what=$1 pic=$2 bx bw ink line
    read -r bx _ bw _ _ <<<"$("$SCREEN_JUDGE" count "$pic" $((APP_X + $3)) $((APP_Y + $4)) "$5" "$6" 000000 100)"
    read -r ink line <<<"$("$SCREEN_JUDGE" runs "$pic" "${bx:-0}" $((APP_Y + $4)) $((${bw:-0} + 2)) "$6" | awk '
        { right = 0; for (i = 2; i <= NF; i++) { split($i, r, ":"); right = r[1] + r[2]; length_ = r[2] }
          if (NF == 2 && length_ >= 40) { if (right > line) line = right } else if (right > ink) ink = right }
        END { print ink + 0, line + 0 }')"
    expect "$what: the underline reaches the last letter's ink (letters to x $ink, underline to $line)" \
        '[ "$ink" -gt 0 ] && [ "$line" -ge "$ink" ]'
}

# ---- at 148 per cent (five steps up from the doc's start), a bold-italic underlined text
xdotool mousemove --sync $((APP_X + zoomInX)) $((APP_Y + barY))
for i in 1 2 3 4 5; do
    xdotool click 1
    app_idle
done
click $((APP_X + 100)) $((APP_Y + 380))
keys Insert
typed "Wide world"
# The whole text made bold, italic and underlined; the caret goes to the front, away from the end.
keys shift+Home ctrl+b ctrl+i ctrl+u Home
away
underline_reaches "while it is edited" "$(shot decorated-editing)" 90 350 400 70
click $((APP_X + 700)) $((APP_Y + 450))
away
underline_reaches "once the edit ended" "$(shot decorated)" 90 350 400 70
screen_end
