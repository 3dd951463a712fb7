#!/usr/bin/env bash
# A standard symbol as a new user inserts it: "Image: Standard Symbol" from the insert dialog (F11
# on the empty canvas) opens the image dialog as the insert dialog closes, with the symbol already
# chosen and shown in its preview; closed with Alt+F4 it stays closed while the pointer crosses the
# canvas and clicks beside it, and the symbol shows where the canvas was clicked. "Image: Embedded File" opens the
# dialog at once as well, and a right click on its new image then opens the image's popup.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# Rows of the insert dialog from its top: the "Image-Items" node and its last entry.
imageItemsY=49 fileEntryY=45 symbolEntryY=99

app_start || screen_end
empty="$(shot empty)"

atX=$((APP_X + 300)) atY=$((APP_Y + 200))
insert_node $atX $atY $imageItemsY || screen_end
shot image-items >/dev/null
# The new image asks for its content at once: the image dialog follows the insert dialog.
TEXT_BELOW=1 open_and_check image click $((WIN_X + 270)) $((WIN_Y + symbolEntryY)) || screen_end
wait_until $SCREEN_PATIENCE '! app_windows | grep -q "Insert"' || screen_fail "the insert dialog did not close"
line="$(app_windows | grep -v "^$APP_WIN " | tail -1)"
expect "the image dialog has its caption ($line)" 'grep -q "Image" <<<"$line"'
imageId=${line%% *}
# Beside the slide's pages the preview shows the chosen symbol, inside its frame.
read -r _ _ pw ph n <<<"$("$SCREEN_JUDGE" inkbox "$SCREEN_ARTEFACTS/image.png" $((WIN_X + 357)) $((WIN_Y + 177)) 211 147)"
expect "the preview shows the symbol (ink ${pw}x$ph, $n pixels)" '[ "${n:-0}" -gt 100 ] && [ "$pw" -ge 60 ] && [ "$ph" -ge 60 ]'
close_windows "the image dialog"

# Closed, the dialog stays closed: the pointer crosses the canvas, clicks beside the symbol.
for step in 1 2 3 4; do xdotool mousemove --sync $((atX + 60 * step)) $((atY + 30 * step)); done
click $((APP_X + 700)) $((APP_Y + 400))
xdotool mousemove --sync $((atX + 10)) $((atY + 10))
app_idle
after="$(shot after-close)"
expect "no window opens again once the image dialog was closed ($(app_windows | wc -l) windows)" \
    '[ "$(app_windows | wc -l)" -le 1 ]'

# The symbol shows at the click, about 8 mm (some 30 pixels) high.
away
shown="$(shot symbol-shown)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$empty" "$shown" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "the standard symbol shows where the canvas was clicked (ink $x,$y ${w}x$h, $n pixels; click $atX,$atY)" \
    '[ "${n:-0}" -gt 60 ] && near "$x" $atX 20 && near "$y" $atY 20 && [ "$h" -ge 15 ] && [ "$h" -le 80 ]'

# "Image: Embedded File" opens the image dialog at once too; once it is closed, a right click on
# the new image opens the image's popup, not the dialog again.
fileX=$((APP_X + 650)) fileY=$((APP_Y + 200))
insert_node $fileX $fileY $imageItemsY insert-file || screen_end
TEXT_BELOW=1 open_and_check file-image click $((WIN_X + 270)) $((WIN_Y + fileEntryY)) || screen_end
expect "the embedded file's image dialog has its caption ($(app_windows | grep -v "^$APP_WIN " | tail -1))" \
    'app_windows | grep -v "^$APP_WIN " | grep -q "Image"'
close_windows "the embedded file's image dialog"
away
fileShown="$(shot file-image-shown)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$shown" "$fileShown" $((fileX - 40)) $((fileY - 40)) 200 200)"
expect "the new image shows where the canvas was clicked (ink $x,$y ${w}x$h, $n pixels)" '[ "${n:-0}" -gt 30 ]'
before="$(app_windows)"
click $((x + w / 2)) $((y + h / 2)) 3
if line="$(new_window "$before")"; then
    read -r _ mx my mw mh override title <<<"$line"
    expect "a right click on the new image opens its popup ($line)" '[ "$override" = 1 ] && [ "$mh" -gt 150 ]'
    keys Escape
else
    screen_fail "no popup on the new image"
fi

screen_end
