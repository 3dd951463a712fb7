#!/usr/bin/env bash
# A new user's first session, as a person meets it: the menus and dialogs show their texts, text
# typed into a new item shows where the person clicked, a second item lands where asked, zoom
# steps redraw at once, the window closes through its "End?" prompt with the doc saved, a restart
# shows what was made, and a second start brings the running window to the front.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# The tool bar's buttons, from the left edge of the main window's client area (a person finds
# them by their glyphs; the row starts at the left and each button is 24 pixels wide).
barY=14
mainMenuX=12
docsMenuX=62
zoomInX=111

app_start || screen_end
check painted "$(shot start)" "$APP_X" "$APP_Y" "$APP_W" "$APP_H"

# ---- menus and dialogs
open_and_check mainMenu click $((APP_X + mainMenuX)) $((APP_Y + barY))
keys Escape
open_and_check docsMenu click $((APP_X + docsMenuX)) $((APP_Y + barY))
keys Escape
open_and_check canvasMenu click $((APP_X + 500)) $((APP_Y + 300)) 3
# "Document" is the menu's last entry: the doc's settings dialog.
open_and_check docSettings click $((WIN_X + 30)) $((WIN_Y + WIN_H - 10))
# Its "Close" button sits at the bottom right.
click $((WIN_X + WIN_W - 52)) $((WIN_Y + WIN_H - 23))
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -eq 1 ]'

# ---- a text item where the person clicked, and a second one elsewhere
textX=$((APP_X + 300)) textY=$((APP_Y + 200))
before="$(shot text-before)"
click $textX $textY
keys Insert
typed "Hello World"
after="$(shot text-typed)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$before" "$after" "$APP_X" $((APP_Y + 30)) "$APP_W" 450)"
expect "typed text shows at the click (ink at $x,$y ${w}x$h, click $textX,$textY)" \
    '[ "$n" -gt 50 ] && [ $((x - textX)) -ge -10 ] && [ $((x - textX)) -le 40 ] && [ $((y - textY)) -ge -30 ] && [ $((y - textY)) -le 30 ]'
check text "$after" $((textX - 10)) $((textY - 25)) 160 50
firstH=$h

second="$(shot second-before)"
click $((APP_X + 600)) $((APP_Y + 350))
keys Insert
typed "Second"
after="$(shot second-typed)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$second" "$after" $((APP_X + 560)) $((APP_Y + 300)) 300 100)"
expect "a second Insert makes its item at the second click (ink at $x,$y)" \
    '[ "$n" -gt 50 ] && [ $((x - APP_X - 600)) -ge -10 ] && [ $((x - APP_X - 600)) -le 40 ] && [ $((y - APP_Y - 350)) -ge -30 ] && [ $((y - APP_Y - 350)) -le 30 ]'

# ---- five zoom steps by button draw the text at least 1.5 times as tall
for _ in 1 2 3 4 5; do click $((APP_X + zoomInX)) $((APP_Y + barY)); done
zoomed="$(shot zoomed)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" inkbox "$zoomed" "$APP_X" $((APP_Y + 30)) 700 440)"
expect "five zoom steps make the drawing taller (ink ${h} px tall, text was ${firstH} px)" '[ "$firstH" -gt 0 ] && [ "$h" -ge $((firstH * 3 / 2)) ]'

# ---- a second start brings the running window to the front and ends
xdotool windowminimize --sync "$APP_WIN"
( app_exec "$SCREEN_PROGRAM" ) >>"$SCREEN_ARTEFACTS/program.log" 2>&1 &
second=$!
secondExit="none: it kept running"
if wait_until $SCREEN_PATIENCE '! kill -0 $second'; then
    wait $second
    secondExit=$?
else
    kill $second
fi
expect "a second start ends by itself with exit code 0 (gave $secondExit)" '[ "$secondExit" = 0 ]'
expect "the running window comes to the front" 'wait_until $SCREEN_PATIENCE "[ \"\$(xdotool getactivewindow)\" = \"$((APP_WIN))\" ]"'
shot front >/dev/null

# ---- closing through the window manager: the "End?" prompt, then the end
xdotool windowactivate --sync "$APP_WIN"
open_and_check endPrompt keys alt+F4
wait_active "$WIN_ID" 'the "End?" prompt'
keys Return
expect "the program ends after the answer" 'app_wait_end'

# ---- a restart shows what was made
app_start || screen_end
restarted="$(shot restarted)"
check text "$restarted" $((textX - 10)) $((textY - 25)) 160 50

screen_end
