#!/usr/bin/env bash
# An image's and a mouse frame's pictures leave the program as a person asks for them: "Image" /
# "Copy Image" from the popup of a standard symbol puts its picture on the desktop's clipboard
# (read back as PNG as another program pastes it, the symbol's ink in it); a band drawn with the
# mouse-frame button over a panel, right-clicked, "Other ..." / "Export as Pixel file" opens the
# pixel export on the frame, whose "Export" writes the PNG file named in its save dialog.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14 frameModeX=412
# Rows of the insert dialog from its top: the "Image-Items" node and its last entry.
imageItemsY=49 symbolEntryY=99

app_start || screen_end
empty="$(shot empty)"

# ---- a standard symbol from the insert dialog, its image dialog closed again
atX=$((APP_X + 300)) atY=$((APP_Y + 120))
insert_node $atX $atY $imageItemsY || screen_end
window_of "the image dialog" click $((WIN_X + 270)) $((WIN_Y + symbolEntryY)) || screen_end
wait_until $SCREEN_PATIENCE '! app_windows | grep -q "Insert"' || screen_fail "the insert dialog did not close"
close_windows "the image dialog"
away
shown="$(shot symbol)"
read -r sx sy sw sh n <<<"$("$SCREEN_JUDGE" changed "$empty" "$shown" "$APP_X" $((APP_Y + 32)) 1000 300)"
expect "the symbol shows ($sx,$sy ${sw}x$sh, $n pixels)" '[ "${n:-0}" -gt 40 ]'

# ---- "Image" / "Copy Image": the clipboard holds the symbol's picture
window_of "the symbol's popup" click $((sx + sw / 2)) $((sy + sh / 2)) 3 || screen_end
check text "$(shot symbol-menu)" $((WIN_X + 4)) $((WIN_Y + 2)) $((WIN_W - 8)) 64
# "Image" is the ninth row; the last row of its sub-menu is "Copy Image".
window_of "the image sub-menu" xdotool mousemove --sync $((WIN_X + 30)) $((WIN_Y + 165)) || screen_end
click $((WIN_X + 30)) $((WIN_Y + 155))
menu_closed
copied="$SCREEN_ARTEFACTS/copied.png"
wait_until $SCREEN_PATIENCE '"$SCREEN_JUDGE" clipboard image/png "$copied" && [ -s "$copied" ]' ||
    screen_fail "the clipboard gives no PNG"
read -r _ _ w h n <<<"$("$SCREEN_JUDGE" inkbox "$copied" 0 0 4000 4000 2>/dev/null)"
expect "the copied picture holds the symbol's ink (${w}x$h, $n pixels)" '[ "${n:-0}" -gt 100 ] && [ "${w:-0}" -gt 20 ]'

# ---- a panel from the canvas's "Insert ..." and a band over it with the mouse-frame button
panelX=300 panelY=300
window_of "the canvas's popup" click $((APP_X + panelX)) $((APP_Y + panelY)) 3 || screen_end
window_of "the insert dialog" click $((WIN_X + 30)) $((WIN_Y + 76)) || screen_end
click $((WIN_X + 85)) $((WIN_Y + 77))
click $((WIN_X + 214)) $((WIN_Y + 45))
menu_closed
panelPic="$(shot panel)"
read -r px py pw ph n <<<"$("$SCREEN_JUDGE" changed "$shown" "$panelPic" "$APP_X" $((APP_Y + 200)) 900 250)"
expect "a panel shows where the popup was opened ($px,$py ${pw}x$ph)" '[ "${n:-0}" -gt 50 ] && [ "$pw" -ge 60 ]'
click $((APP_X + frameModeX)) $((APP_Y + barY))
away
# From the body's lower right to beyond the panel's upper left: the frame holds the panel's edges.
x0=$((px + pw - 8)) y0=$((py + ph - 8)) x1=$((px - 20)) y1=$((py - 20))
xdotool mousemove --sync "$x0" "$y0" mousedown 1
for step in 1 2 3 4 5 6; do xdotool mousemove --sync $((x0 + (x1 - x0) * step / 6)) $((y0 + (y1 - y0) * step / 6)); done
xdotool mouseup 1
away
shot band >/dev/null

# ---- "Other ..." / "Export as Pixel file" of the frame's popup: the pixel export on the frame
open_and_check frame-menu click $((px + pw / 2)) $((py + ph / 2)) 3 || screen_end
# Its last row, "Other ...", holds "Export as Pixel file".
window_of "the frame's other entries" xdotool mousemove --sync $((WIN_X + 30)) $((WIN_Y + 176)) || screen_end
window_of "the pixel export" click $((WIN_X + 30)) $((WIN_Y + 11)) || screen_end
expect "the pixel export opens ($WIN_TITLE)" 'grep -q "^Export as pixel-file" <<<"$WIN_TITLE"'
pixPic="$(shot pixel-export)"
check text "$pixPic" $((WIN_X + 4)) $((WIN_Y + 4)) $((WIN_W - 8)) $((WIN_H - 8))
# "Export" asks for the file in a save dialog; the file typed there is written at the width shown.
pixX=$WIN_X pixY=$WIN_Y
open_and_check save-as click $((pixX + 83)) $((pixY + 107)) || screen_end
wait_active "$WIN_ID" "the save dialog"
exported="$SCREEN_HOME/frame.png"
keys ctrl+a
typed "$exported"
keys Return
wait_until $SCREEN_PATIENCE '[ -s "$exported" ]'
read -r _ _ w h n <<<"$("$SCREEN_JUDGE" inkbox "$exported" 0 0 4000 4000 2>/dev/null)"
# As wide as the frame on the screen: the panel and the band's margin beyond it.
pngW="$(file -b "$exported" 2>/dev/null | sed -n 's/^PNG image data, \([0-9]*\) x.*/\1/p')"
expect "the frame's picture is written ($(file -b "$exported" 2>&1); ink ${w}x$h, $n pixels; panel ${pw}px wide)" \
    '[ "${pngW:-0}" -ge "$pw" ] && [ "${pngW:-0}" -le $((pw + 40)) ] && [ "${n:-0}" -gt 50 ]'
close_windows "the pixel export"
screen_end
