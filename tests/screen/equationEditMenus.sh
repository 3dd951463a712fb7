#!/usr/bin/env bash
# The popups of the equation dialog's two edits as a person uses them. On the "Import UnicodeMath"
# page, "Target Font Style" turns a selected x italic, and with the whole of "x+y" selected then
# offers "Become Italic" again, as the plain y can still take it: the text becomes italic x + italic
# y. On the MathML page, a math element typed over several lines, selected with Ctrl+A and copied
# with "Copy" from the edit's popup, reaches another program as an equation (MathML presentation)
# whose lines end as they were typed, and the first line alone copies as plain text.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

app_start || screen_end
empty="$(shot empty)"

# ---- an equation item placed in the doc, and its dialog opened from the item's popup
place_equation "$empty"
inserted="$EQUATION_PIC"
read -r eqL eqT eqW eqH n <<<"$(changed_in "$empty" "$inserted" "$APP_X" $((APP_Y + 32)) 1000 440)"
before="$(app_windows)"
click $((eqL + eqW / 2)) $((eqT + eqH / 2)) 3
read -r _ popX popY _ _ _ <<<"$(new_window "$before")" || screen_fail "no item popup"
open_and_check mathDialog click $((popX + 40)) $((popY + 352)) || screen_end
dlgX=$WIN_X dlgY=$WIN_Y

# Runs the first entry of "Target Font Style", the last entry but one of the popup opened at X Y
# (the first Up takes the last entry).
font_style_from_popup() {
    open_menu "$1" "$2" "$3" 3
    keys Up Up
    app_idle
    keys Right
    app_idle
    shot "$1-styles" >/dev/null
    keys Return
    gone "$MENU_ID" "the edit's popup"
    app_idle
}

# ---- the linear-math edit: x made italic, then the whole of "x+y"
editX=$((dlgX + 300)) editY=$((dlgY + 360))
click $editX $editY
typed 'x+y'
keys Home shift+Right
app_idle
font_style_from_popup styles-x $editX $editY
keys ctrl+a
app_idle
font_style_from_popup styles-all $editX $editY
keys ctrl+a ctrl+c
app_idle
linear="$SCREEN_ARTEFACTS/linear.txt"
"$SCREEN_JUDGE" clipboard UTF8_STRING "$linear" || screen_fail "no linear text copied"
expect "the whole selection became italic: $(cat "$linear" 2>/dev/null)" \
    '[ "$(cat "$linear")" = "$(printf "\360\235\221\245+\360\235\221\246")" ]'

# ---- the MathML page: a math element typed over three lines
click $((dlgX + 47)) $((dlgY + 126))
click $((dlgX + 300)) $((dlgY + 250))
typed '<math xmlns="http://www.w3.org/1998/Math/MathML">'
keys Return
typed '<mi>x</mi>'
keys Return
typed '</math>'
app_idle
shot typed >/dev/null

# Copies what is selected with "Copy", the second entry of the edit's popup.
copy_from_popup() {
    open_menu "$1" $((dlgX + 300)) $((dlgY + 250)) 3
    keys Down Down Return
    gone "$MENU_ID" "the edit's popup"
    app_idle
}
keys ctrl+a
copy_from_popup popup-all
equation="$SCREEN_ARTEFACTS/copied.mml"
"$SCREEN_JUDGE" clipboard application/mathml-presentation+xml "$equation" || screen_fail "no equation copied"
expect "the copied equation holds the math element" 'grep -q "<mi>x</mi>" "$equation"'
expect "the copied equation's lines end with line ends, not with paragraph separators" \
    '! grep -q "$(printf "\342\200\251")" "$equation"'

# ---- the first line alone is no math element: it copies as plain text
keys ctrl+Home shift+End
copy_from_popup popup-line
plain="$SCREEN_ARTEFACTS/copied.txt"
"$SCREEN_JUDGE" clipboard UTF8_STRING "$plain" || screen_fail "no text copied"
expect "the first line copies as plain text" 'grep -q "^<math xmlns" "$plain" && ! grep -q "<mi>" "$plain"'
close_windows "the equation dialog"
screen_end
