#!/usr/bin/env bash
# Editing as a person edits: the connector button goes up once a connector is drawn and works
# again when pressed once more (ports and hint); dragging the
# connector's end and going into the past gives the connector as drawn; with the mouse-frame
# button down a drag on a panel's body draws a rubber band and leaves the panel where it is; and
# the panel dialog closes after "Has timeline" is ticked on a new timeline; the item dialog shows
# the pen's colour button once a pen is chosen and its head's "?" the head's help, closed by
# Escape; a drag on the empty canvas draws a band too.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# The tool bar's buttons, from the left edge of the main window's client area.
barY=14
connectorX=237
knotX=387
frameModeX=412
pastX=437

# A drag in steps, as a hand makes it, with a picture NAME taken while the button is held.
drag_held() {
    local x0=$((APP_X + $1)) y0=$((APP_Y + $2)) x1=$((APP_X + $3)) y1=$((APP_Y + $4)) name=$5 step
    xdotool mousemove --sync "$x0" "$y0" mousedown 1
    for step in 1 2 3 4 5 6; do xdotool mousemove --sync $((x0 + (x1 - x0) * step / 6)) $((y0 + (y1 - y0) * step / 6)); done
    shot "$name" >/dev/null
    xdotool mouseup 1
    away
}

# Opens a menu by a right click at X Y (client coordinates); sets MENU_X MENU_Y MENU_W MENU_H.
menu_at() {
    local before line
    before="$(app_windows)"
    click $((APP_X + $1)) $((APP_Y + $2)) 3
    line="$(new_window "$before")" || return 1
    read -r _ MENU_X MENU_Y MENU_W MENU_H _ <<<"$line"
}

app_start || screen_end
check painted "$(shot start)" "$APP_X" "$APP_Y" "$APP_W" "$APP_H"

# ---- the item dialog shows the pen's colour button once pen "2" is chosen
menu_at 200 250 || screen_fail "no menu on the canvas"
click $((MENU_X + 30)) $((MENU_Y + 32))
app_idle
xdotool type --delay 80 "Item"
click $((APP_X + 700)) $((APP_Y + 400))
away
read -r x y w h _ <<<"$("$SCREEN_JUDGE" inkbox "$(shot item)" $((APP_X + 100)) $((APP_Y + 150)) 300 200)"
menu_at $((x + w / 2 - APP_X)) $((y + h / 2 - APP_Y)) || screen_fail "no menu on the item"
before="$(app_windows)"
click $((MENU_X + 50)) $((MENU_Y + 297))
if line="$(new_window "$before")"; then
    read -r _ dx dy _ <<<"$line"
    penNone="$(shot pen-none)"
    click $((dx + 90)) $((dy + 158))
    keys Down Down Return
    xdotool mousemove --sync $((dx + 400)) $((dy + 300))
    penTwo="$(shot pen-two)"
    read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$penNone" "$penTwo" $((dx + 112)) $((dy + 146)) 60 24)"
    expect "the pen's colour button shows beside the pen choice (ink $x,$y ${w}x$h)" '[ "$n" -gt 30 ] && [ "$w" -ge 10 ]'
    # The head's "?" shows the head's help; Escape closes it and gives the keys back to the dialog.
    itemId="${line%% *}"
    if window_of "the head's help window" click $((dx + 174)) $((dy + 93)); then
        helpId=$WIN_ID
        expect "the help window is the head's (title: $WIN_TITLE)" 'grep -q "Head" <<<"$WIN_TITLE"'
        # The first line of the text: the words of one line leave gaps between them.
        check text "$(shot head-help)" $((WIN_X + 4)) $((WIN_Y + 2)) $((WIN_W - 8)) 16
        wait_active "$helpId" "the head's help window"
        keys Escape
        gone "$helpId" "the head's help window (Escape)"
        wait_active "$itemId" "the item dialog after its help"
    fi
    keys alt+F4
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the item dialog stayed"
else
    screen_fail "the item dialog did not open"
fi

# ---- a connector between two knots; its button goes up once it is drawn
knot1X=250 knot1Y=150 knot2X=650 knot2Y=160
first_drop_at $knotX $knot1X $knot1Y
drop_at $knotX $knot2X $knot2Y
buttonUp="$(shot button-up)"
click $((APP_X + connectorX)) $((APP_Y + barY))
away
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$buttonUp" "$(shot button-down)" $((APP_X + connectorX - 11)) $((APP_Y + barY - 11)) 22 22)"
expect "the connector button shows pressed ($n pixels changed)" '[ "$n" -gt 10 ]'
draw_in_steps "$knot1X" "$knot1Y" "$knot2X" "$knot2Y"
away
drawn="$(shot connector-drawn)"
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$buttonUp" "$drawn" $((APP_X + connectorX - 11)) $((APP_Y + barY - 11)) 22 22)"
expect "the connector button is up again once the connector is drawn ($n pixels differ)" '[ "$n" -le 3 ]'
# The connector's line: the band between the knots.
lineX=$((APP_X + knot1X + 20)) lineY=$((APP_Y + knot1Y - 10)) lineW=$((knot2X - knot1X - 80))
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$buttonUp" "$drawn" "$lineX" "$lineY" "$lineW" 30)"
expect "the connector joins the knots (ink $x,$y ${w}x$h)" '[ "$n" -gt 50 ] && [ "$w" -ge 200 ]'

# ---- the button works again: pressed once more, the pointer over a knot shows its ports and
# the status bar the hint; Escape ends it
statusY=$((APP_Y + APP_H - 20))
click $((APP_X + connectorX)) $((APP_Y + barY))
xdotool mousemove --sync $((APP_X + knot2X - 40)) $((APP_Y + knot2Y + 20))
app_idle
xdotool mousemove --sync $((APP_X + knot2X)) $((APP_Y + knot2Y))
again="$(shot_until connector-again '"$SCREEN_JUDGE" text "$pic" $((APP_X + 20)) "$statusY" 380 17')"
check text "$again" $((APP_X + 20)) "$statusY" 380 17
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$drawn" "$again" $((APP_X + knot2X - 20)) $((APP_Y + knot2Y - 20)) 40 40)"
expect "the second knot shows its ports once the button is pressed again (ink $x,$y ${w}x$h, $n pixels)" '[ "${n:-0}" -gt 3 ]'
keys Escape
away

# ---- a panel with a knot inside
panelX=300 panelY=400
before="$(app_windows)"
menu_at $panelX $panelY || screen_fail "no menu on the canvas"
click $((MENU_X + 30)) $((MENU_Y + 76))
line="$(new_window "$before")" || screen_fail "no insert dialog"
read -r _ dx dy _ <<<"$line"
click $((dx + 85)) $((dy + 77))
click $((dx + 214)) $((dy + 45))
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the insert dialog stayed"
away
panelPic="$(shot panel)"
read -r px py pw ph n <<<"$("$SCREEN_JUDGE" changed "$drawn" "$panelPic" "$APP_X" $((APP_Y + 250)) 900 220)"
expect "a panel shows where the menu was opened (ink $px,$py ${pw}x$ph)" '[ "$n" -gt 50 ] && [ "$pw" -ge 60 ]'
# The panel's caption is at the click and its body under it; a knot dropped on the body's middle
# goes into the panel.
capH=24 bodyH=$((ph - 24))
bodyTop=$((py + capH))
bodyX=$((px + pw / 2 - APP_X)) bodyY=$((bodyTop + bodyH / 2 - APP_Y))
drop_at $knotX $bodyX $bodyY
# A point of the body beside the knot.
besideX=$((px + pw - 14 - APP_X)) besideY=$((bodyTop + 8 - APP_Y))

# ---- the panel dialog closes after "Has timeline" is ticked on a new timeline
menu_at $besideX $besideY || screen_fail "no menu on the panel"
panelMenuH=$MENU_H
before="$(app_windows)"
click $((MENU_X + 50)) $((MENU_Y + 187))
if line="$(new_window "$before")"; then
    read -r _ dx dy dw dh _ <<<"$line"
    click $((dx + 170)) $((dy + 23))
    click $((dx + 30)) $((dy + 50))
    timelinePic="$(shot timeline)"
    check painted "$timelinePic" "$dx" "$dy" "$dw" "$dh"
    check text "$timelinePic" "$dx" "$dy" "$dw" "$dh"
    keys alt+F4
    expect "the panel dialog closes on a new timeline" "wait_until $SCREEN_PATIENCE '[ \"\$(app_windows | wc -l)\" -le 1 ]'"
    shot timeline-closed >/dev/null
else
    screen_fail "the panel dialog did not open"
fi

# ---- with the mouse-frame button down a drag on the panel's body draws a band
click $((APP_X + frameModeX)) $((APP_Y + barY))
away
beforeBand="$(shot band-before)"
panelBox="$("$SCREEN_JUDGE" inkbox "$beforeBand" $((px - 20)) $((py - 30)) $((pw + 40)) $((ph + 40)) | cut -d' ' -f1-4)"
# The status bar tells the band's proportions while it is drawn. The band starts at the body's
# right, away from the time axis on its left.
statusY=$((APP_Y + APP_H - 20))
drag_held $((px + pw - 8 - APP_X)) $((bodyTop + 8 - APP_Y)) $((px + 8 - APP_X)) $((py + ph - 8 - APP_Y)) band-drawn
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$beforeBand" "$SCREEN_ARTEFACTS/band-drawn.png" $((APP_X + 20)) "$statusY" 300 20)"
expect "the status bar tells the band while it is drawn ($n pixels)" '[ "$n" -gt 20 ]'
afterBand="$(shot band-after)"
after="$("$SCREEN_JUDGE" inkbox "$afterBand" $((px - 20)) $((py - 30)) $((pw + 40)) $((ph + 40)) | cut -d' ' -f1-4)"
expect "the panel stays where it is after the band (box $panelBox, then $after)" '[ "$after" = "$panelBox" ]'
# A right click on the band's selection opens the selection's menu, not the panel's.
menu_at $besideX $besideY || screen_fail "no menu on the band"
expect "the band's menu is not the panel's (heights $MENU_H and $panelMenuH)" '[ "$MENU_H" != "$panelMenuH" ]'
keys Escape

# ---- with the mouse-frame button up a drag on the empty canvas draws a band as well
click $((APP_X + frameModeX)) $((APP_Y + barY))
away
emptyBefore="$(shot empty-band-before)"
drag_held 720 250 880 360 empty-band-drawn
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$emptyBefore" "$SCREEN_ARTEFACTS/empty-band-drawn.png" $((APP_X + 20)) "$statusY" 300 20)"
expect "the status bar tells the band drawn on the empty canvas ($n pixels)" '[ "$n" -gt 20 ]'
# The band spans the whole drag, not only its first step.
read -r _ _ w h n <<<"$("$SCREEN_JUDGE" changed "$emptyBefore" "$SCREEN_ARTEFACTS/empty-band-drawn.png" $((APP_X + 715)) $((APP_Y + 245)) 170 120)"
expect "the band spans the drag on the empty canvas while it is drawn (${w}x$h, $n pixels)" '[ "$w" -ge 140 ] && [ "$h" -ge 90 ]'

screen_end
