#!/usr/bin/env bash
# Dialog buttons show their captions whole: the zoom dialog (a right click on the tool bar's zoom
# button) and the About box lay their buttons out, and the "Close" button at the bottom right of
# each is as wide as its caption, not squeezed to "C…". Judged from the root window's pixels: in
# the button the caption's ink is wider than a cut caption's and keeps clear of both edges. The
# captions of the canvas's popup keep clear of its right edge.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
zoomInX=111
aboutX=1000

# The button standing alone on the dialog's ground in the strip X Y W H of PIC: the box of its
# caption's ink (its light face is close to the ground), and the box of its face's colour taken
# beside the caption; counts a failure unless the caption is whole and clear of the edges.
caption_whole() {
    local name=$1 pic=$2 cx cy cw ch n rgb bx by bw bh
    read -r cx cy cw ch n <<<"$("$SCREEN_JUDGE" inkbox "$pic" "$3" "$4" "$5" "$6")"
    if [ "${n:-0}" -lt 15 ] || [ "${ch:-0}" -lt 5 ]; then
        screen_fail "$name: no caption in the strip $3 $4 $5 $6"
        return 1
    fi
    rgb="$("$SCREEN_JUDGE" colour "$pic" $((cx - 2)) $((cy + ch / 2)))"
    # Only the caption's rows and a little more: a button above or below has the same face.
    read -r bx by bw bh n <<<"$("$SCREEN_JUDGE" count "$pic" "$3" $((cy - 4)) "$5" $((ch + 8)) "$(printf '%02x%02x%02x' $rgb)" 2)"
    screen_log "$name: caption ink $cx $cy ${cw}x$ch, face ($rgb) $bx $by ${bw}x$bh"
    # "Close" is some three times as wide as high; "C…" not twice.
    expect "$name: the caption is whole (${cw}x$ch px of ink)" '[ $((cw * 10)) -ge $((ch * 26)) ]'
    expect "$name: the caption keeps clear of the button's edges (${cx}..$((cx + cw)) in ${bx}..$((bx + bw)))" \
        '[ $((cx - bx)) -ge 3 ] && [ $((bx + bw - cx - cw)) -ge 3 ]'
}

app_start || screen_end

# ---- the zoom dialog: "Close" at the bottom right, beside the help button's row
open_and_check zoom click $((APP_X + zoomInX)) $((APP_Y + barY)) 3
pic="$SCREEN_ARTEFACTS/zoom.png"
caption_whole "zoom dialog's Close" "$pic" $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H - 44)) $((WIN_W / 2 - 2)) 42
close_windows Zoom

# ---- the About box: "Close" at the bottom right, under the licence group
TEXT_BELOW=1 open_and_check about click $((APP_X + aboutX)) $((APP_Y + barY))
pic="$SCREEN_ARTEFACTS/about.png"
caption_whole "About box's Close" "$pic" $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H - 44)) $((WIN_W / 2 - 2)) 42
close_windows About

# ---- the canvas's popup: the dark ink of its captions ("Insert Placeholder-Item" the widest)
# keeps clear of the popup's right edge
open_and_check canvasMenu click $((APP_X + 600)) $((APP_Y + 300)) 3 || screen_end
read -r cx cy cw ch n <<<"$("$SCREEN_JUDGE" count "$SCREEN_ARTEFACTS/canvasMenu.png" $((WIN_X + 2)) $((WIN_Y + 2)) \
    $((WIN_W - 4)) $((WIN_H - 4)) 000000 60)"
screen_log "canvas popup ${WIN_W}x$WIN_H at $WIN_X,$WIN_Y: caption ink $cx $cy ${cw}x$ch ($n pixels)"
expect "the canvas popup's captions keep clear of its right edge (ink ends at $((cx + cw)), the popup at $((WIN_X + WIN_W)))" \
    '[ "${n:-0}" -gt 100 ] && [ $((WIN_X + WIN_W - cx - cw)) -ge 8 ]'
close_windows "the canvas popup"

screen_end
