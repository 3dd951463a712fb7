#!/usr/bin/env bash
# The image pens of an embedded doc's image as a person sets them: "Image: Embedded Doc" from the
# insert dialog opens the image dialog, whose "Edit" gives the doc a text in the slide-doc editor;
# its "Scale" page offers "Image-pens: normal"; the list
# takes "Image-pens: fixable" and its help button opens the help on image pens. After the doc was
# saved on the way out and the program started again, "Image" / "Properties" from the image's
# popup shows the dialog with "Image-pens: fixable".
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# The insert dialog: the "Image-Items" node and its "Image: Embedded Doc" entry.
imageItemsY=49 embDocY=63
# The image's popup: "Image", and in its sub-menu "Properties".
imageMenuY=165 propertiesY=11
# The image dialog's client area: the "Scale" tab, the image-pen list and its help button,
# "Close"; the list's box. The Content page's "Edit", and in the slide-doc editor its "Close this
# Slide-Doc Editor".
scaleTabX=122 scaleTabY=213 penX=100 penY=273 penHelpX=262 closeX=561 closeY=415
editX=184 editY=305 closeEditorX=323 closeEditorY=39
penBox="33 263 150 21"

region() { local b=($1); echo $((DX + b[0])) $((DY + b[1])) "${b[2]}" "${b[3]}"; }
same_in() { [ "$(changed_in "$1" "$2" $(region "$3") | cut -d' ' -f5)" = 0 ]; }

# The window WIN_ID is the image dialog; sets DIALOG_ID DX DY.
image_dialog() {
    DIALOG_ID=$WIN_ID DX=$WIN_X DY=$WIN_Y
    expect "the image dialog opens ($1, title: $WIN_TITLE)" 'grep -q "^Image" <<<"$WIN_TITLE"'
}
# The image dialog's "Scale" page with the tab's caption holding the focus, pictured as NAME.
scale_page() {
    click $((DX + scaleTabX)) $((DY + scaleTabY))
    shot "$1"
}

app_start || screen_end
empty="$(shot empty)"
atX=200 atY=250
click $((APP_X + atX)) $((APP_Y + atY))
window_of "the insert dialog" keys F11 || screen_end
click $((WIN_X + 79)) $((WIN_Y + imageItemsY))
app_idle
# The new image asks for its content at once: the image dialog follows the insert dialog.
window_of "the image dialog" click $((WIN_X + 270)) $((WIN_Y + embDocY)) || screen_end
image_dialog first
# The embedded doc gets a text in the slide-doc editor ("Edit"): an empty one is not kept.
window_of "the slide-doc editor" click $((DX + editX)) $((DY + editY)) || screen_end
editorId=$WIN_ID
click $((WIN_X + 100)) $((WIN_Y + 150))
keys Insert
typed "Pens"
click $((WIN_X + 500)) $((WIN_Y + 400))
click $((WIN_X + closeEditorX)) $((WIN_Y + closeEditorY))
gone "$editorId" "the slide-doc editor"
normalPic="$(scale_page scale-normal)"
check text "$normalPic" $(region "$penBox")
pick $penX $penY Down Return
fixablePic="$(scale_page scale-fixable)"
read -r _ _ _ _ n <<<"$(changed_in "$normalPic" "$fixablePic" $(region "$penBox"))"
expect "the image-pen list shows \"Image-pens: fixable\" ($n pixels changed)" '[ "${n:-0}" -gt 20 ]'
window_of "the image pens' help" click $((DX + penHelpX)) $((DY + penY)) || screen_end
check text "$(shot pen-help)" $((WIN_X + 4)) $((WIN_Y + 30)) $((WIN_W - 8)) 60
close_by_manager "$WIN_ID"
gone "$WIN_ID" "the image pens' help"
click $((DX + closeX)) $((DY + closeY))
gone "$DIALOG_ID" "the image dialog"
away
read -r imgL imgT imgW imgH n <<<"$(canvas_change "$empty" "$(shot image)")"
expect "the image shows where the canvas was clicked (ink $imgL,$imgT ${imgW}x$imgH)" '[ "${n:-0}" -gt 3 ]'
imgX=$((imgL + imgW / 2)) imgY=$((imgT + imgH / 2))
app_end "with the fixable image pens"

# ---- after the restart; "Top-Doc" shows the image's doc whichever doc the start showed
app_start || screen_end
open_menu docs-menu $((APP_X + 62)) $((APP_Y + 14)) || screen_end
click $((MENU_X + 30)) $((MENU_Y + 42))
menu_closed
open_menu image-popup "$imgX" "$imgY" 3 || screen_end
open_menu image-menu $((MENU_X + 40)) $((MENU_Y + imageMenuY)) || screen_end
window_of "the image dialog after the restart" click $((MENU_X + 40)) $((MENU_Y + propertiesY)) || screen_end
image_dialog "after the restart"
againPic="$(scale_page scale-again)"
expect "the image-pen list shows \"Image-pens: fixable\" after the restart" 'same_in "$fixablePic" "$againPic" "$penBox"'
close_by_manager "$DIALOG_ID"
gone "$DIALOG_ID" "the image dialog after the restart"

screen_end
