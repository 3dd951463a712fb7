#!/usr/bin/env bash
# The main menu's "Import" / "Doc Library <= Image files" and "Doc Library <= SVG Shapes" as a
# person goes: the dialog shows under its caption, a typed file without a title is refused with
# "invalid title", a PNG with a title becomes a new doc that the window shows with the red picture
# in its canvas at the top left, and in SVG mode a "picture.SVG" becomes a doc of its own.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
mainMenuX=12
files="$SCREEN_TOP/pictures"
mkdir -p "$files"
# A 160 x 100 picture of one red (200, 40, 40).
base64 -d >"$files/red.png" <<'PNG'
iVBORw0KGgoAAAANSUhEUgAAAKAAAABkCAIAAACO1KzYAAAAsUlEQVR42u3RAQ0AAAjDsMu5fxXIwgYhTaZgzbR6XCwALMACLMACLMACDFiABViABViABRiwAAuwAAuwAAuwAAMWYAEWYAEWYAEGLMACLMACLMACDFiABViABViABViAAQuwAAuwAAuwAAMWYAEWYAEWYAEG7AJgARZgARZgARZgwAIswAIswAIswIAFWIAFWIAFWIAFGLAAC7AAC7AACzBgARZgARZgARZgwAIswLrXAibpX/1lpNmdAAAAAElFTkSuQmCC
PNG
cat >"$files/picture.SVG" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120">
  <rect x="10" y="10" width="180" height="100" fill="#3050c0"/>
</svg>
SVG

# Closes the dialog through the window manager and waits until the main window is alone again.
close_dialog() {
    keys alt+F4
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "$1 did not close"
}

# Opens the import dialog of the menu row (33 images, 55 SVG shapes) and checks its caption.
open_import() {
    open_and_check "mainMenu-$1" click $((APP_X + mainMenuX)) $((APP_Y + barY))
    open_and_check "importMenu-$1" click $((WIN_X + 40)) $((WIN_Y + 33))
    open_and_check "$1" click $((WIN_X + 40)) $((WIN_Y + $2))
    expect "the $1 dialog has its caption \"$3\"" "app_windows | grep -qF '$3'"
    DLG_X=$WIN_X DLG_Y=$WIN_Y DLG_W=$WIN_W DLG_H=$WIN_H
}

# In the dialog the file edit has the focus; Tab goes on to "Find", the title and the domain,
# then (the multiplier in SVG mode) to "Import".
fill_and_import() {
    local file=$1 title=$2 domain=$3 tabsToImport=$4
    typed "$file"
    keys Tab Tab
    [ -n "$title" ] && typed "$title"
    keys Tab ctrl+a
    typed "$domain"
    local i
    for ((i = 0; i < tabsToImport; i++)); do keys Tab; done
    keys space
}

app_start || screen_end
docArea() { echo $((APP_X + 8)) $((APP_Y + 60)) $((APP_W - 40)) $((APP_H - 110)); }
emptyDoc="$(shot empty-doc)"

# ---- an image without a title: "invalid title", no doc
open_import imageImport 33 "Import image"
before="$(app_windows)"
fill_and_import "$files/red.png" "" 5 1
if line="$(new_window "$before")"; then
    read -r _ x y w h _ <<<"$line"
    pic="$(shot no-title)"
    check text "$pic" $((x + 4)) $((y + 4)) $((w - 8)) $((h - 8))
    keys Return
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 2 ]' || screen_fail "the message did not close"
else
    screen_fail "an empty title showed no message"
fi

# ---- the same picture with a title: a new doc in the window, the picture in its canvas
xdotool mousemove --sync $((DLG_X + 60)) $((DLG_Y + 40)) click 1 key --delay 30 ctrl+a BackSpace
fill_and_import "$files/red.png" "Red block" 5 1
expect "the window shows the new doc \"Red block\"" 'wait_until $SCREEN_PATIENCE "app_windows | grep -q \"Red block\""'
close_dialog "the image import"
away
pic="$(shot red-block-doc)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$emptyDoc" "$pic" $(docArea))"
screen_log "the doc area changed in $x $y $w $h ($n pixels)"
expect "the picture shows in the doc ($n pixels changed)" '[ "${n:-0}" -gt 4000 ]'
red=0
for dy in 10 30 50 70 90; do
    for dx in 10 40 70 100 130 160; do
        rgb="$("$SCREEN_JUDGE" colour "$pic" $((x + dx)) $((y + dy)) 2>/dev/null)"
        [ "$rgb" = "200 40 40" ] && red=$((red + 1))
    done
done
expect "the changed part of the doc is the red picture ($red of 30 points)" '[ "$red" -ge 15 ]'

# ---- SVG shapes: "picture.SVG" in capitals is taken
open_import svgImport 55 "Import (Extract) SVG Shapes from SVG File"
fill_and_import "$files/picture.SVG" "Blue shapes" 5 2
expect "the window shows the new doc \"Blue shapes\"" 'wait_until $SCREEN_PATIENCE "app_windows | grep -q \"Blue shapes\""'
close_dialog "the SVG import"
away
shot blue-shapes-doc >/dev/null

app_end "after the imports"
expect "the program ended cleanly" '[ "${APP_EXIT:-1}" = 0 ]'
screen_end
