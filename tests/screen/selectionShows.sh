#!/usr/bin/env bash
# What a single key acts on can be seen. A text item typed in this session is selected by a click
# anywhere on its text, also far right on it: the selection shows around the text, which stays
# readable. A right click on the text opens the item's menu, not the canvas's. "x" on the selected
# item cuts it; "Paste" from the canvas's menu brings it back where the canvas was clicked.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

textX=100 textY=100

app_start || screen_end
empty="$(shot empty)"
type_item $textX $textY "Hello World"
typed="$(shot typed)"
read -r tL tT tW tH n <<<"$(changed_in "$empty" "$typed" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "the typed text shows (ink $tL,$tT ${tW}x$tH, $n pixels)" '[ "$n" -gt 40 ] && [ "$tW" -gt 50 ]'

# ---- a click near the right end of the text selects the item: the selection shows
click $((tL + tW - 6)) $((tT + tH / 2))
away
selected="$(shot selected)"
read -r sL sT sW sH n <<<"$(changed_in "$typed" "$selected" $((tL - 30)) $((tT - 20)) $((tW + 60)) $((tH + 40)))"
expect "the click shows the item selected (changes $sL,$sT ${sW}x$sH, $n pixels)" '[ "${n:-0}" -gt 30 ]'
check text "$selected" $((tL - 4)) $((tT - 4)) $((tW + 8)) $((tH + 8))

# ---- a right click on the text opens the item's menu
before="$(app_windows)"
click $((tL + tW / 2)) $((tT + tH / 2)) 3
if line="$(new_window "$before")"; then
    read -r _ mx my mw mh _ <<<"$line"
    check text "$(shot item-menu)" "$mx" "$my" "$mw" "$mh"
    # The canvas's menu holds six rows; the item's lists its commands down to "Other Properties".
    expect "the right click on the text opens the item's menu (${mh} px tall)" '[ "${mh:-0}" -gt 330 ]'
    keys Escape
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the item's menu did not close"
else
    screen_fail "no menu on the text item"
fi
away

# ---- "x" cuts the selected item; "Paste" from the canvas's menu brings it back at the click
selected="$(shot selected-again)"
typed x
away
cut="$(shot cut)"
read -r _ _ _ _ n <<<"$(changed_in "$empty" "$cut" "$tL" "$tT" "$tW" "$tH")"
expect "x cuts the selected item ($n pixels left of it)" '[ "${n:-1}" -lt 5 ]'
pasteX=$((APP_X + 400)) pasteY=$((APP_Y + 250))
before="$(app_windows)"
click $pasteX $pasteY 3
if line="$(new_window "$before")"; then
    read -r _ mx my _ <<<"$line"
    # "Paste" is the menu's first entry.
    click $((mx + 30)) $((my + 12))
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the canvas's menu did not close"
else
    screen_fail "no menu on the empty canvas"
fi
away
pasted="$(shot pasted)"
read -r l t w h n <<<"$(changed_in "$cut" "$pasted" "$APP_X" $((APP_Y + 32)) 1000 440)"
expect "Paste brings the item back where the canvas was clicked (ink $l,$t ${w}x$h, $n pixels)" \
    '[ "${n:-0}" -gt 40 ] && near "$l" $pasteX 20 && near "$t" $pasteY 20'
check text "$pasted" $((pasteX - 6)) $((pasteY - 6)) $((tW + 12)) $((tH + 12))
screen_end
