#!/usr/bin/env bash
# The quantity dialog as a person uses it: on an item "12" in a doc, "Other Properties" / "Q" from
# the item's popup; the type chooser, the separator setting and the exponents it opens; Length,
# the unit "cm", two digits and "Visible (Frontal)", which falls back to "Visible" on a value
# without money; Close: the doc shows "100.00 cm". One step into the past shows "12" again and the
# doc saved then holds the bytes saved before the dialog; done again and saved, the new text shows
# after a restart.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
pastX=437
itemX=300 itemY=200

# The ink of the item: "X Y W H N".
item_ink() { "$SCREEN_JUDGE" inkbox "$1" $((APP_X + itemX - 50)) $((APP_Y + itemY - 50)) 300 100; }

# Works the dialog as a person does: each drop-down opened with a click and its entry taken with
# the keyboard. Length is the only type starting with "L" and "cm" the first unit with "c".
work_q() {
    pick 234 21 L Return
    # The exponents of a Length behind "Info", once.
    [ "$1" = third ] && sub_dialog exponents "Base-Unit Exponents" 447 232
    pick 72 235 c Return
    pick 84 107 Home Down Down Return
    local visible frontal n
    visible="$(shot "$1-visible")"
    pick 391 176 End Return
    frontal="$(shot "$1-frontal")"
    read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$visible" "$frontal" $((DX + 310)) $((DY + 164)) 110 24)"
    expect "\"Visible (Frontal)\" falls back to \"Visible\" without money ($n pixels differ)" '[ "$n" -le 3 ]'
    # Close, at the dialog's lower right.
    click $((DX + 470)) $((DY + 369))
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the dialog did not close"
    away
}

# Opens the dialog that a click at X Y of the quantity dialog brings up, checks it as the person
# sees it and its caption, and closes it through the window manager.
sub_dialog() {
    local name=$1 caption=$2 line id
    open_and_check "$name" click $((DX + $3)) $((DY + $4)) || return 1
    line="$(app_windows | grep -v "^$APP_WIN " | tail -1)"
    id="${line%% *}"
    expect "$name is \"$caption\" ($(cut -d' ' -f7- <<<"$line"))" 'grep -qF "$caption" <<<"$line"'
    keys alt+F4
    wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$id "' || screen_fail "$name did not close"
}

# ---- the first session: an item "12", saved on the way out
app_start || screen_end
type_item "$itemX" "$itemY" "12"
read -r ix iy iw ih n <<<"$(item_ink "$(shot item)")"
expect "the item shows where typed (ink $ix,$iy ${iw}x$ih)" '[ "$n" -gt 10 ] && [ "$iw" -lt 30 ]'
app_end first
saved="$(doc_file)"
expect "the doc was saved ($saved)" '[ -n "$saved" ] && [ -s "$saved" ]'
cp "$saved" "$SCREEN_ARTEFACTS/before.fc" 2>/dev/null

# ---- the dialog, then one step into the past
app_start || screen_end
start="$(shot second-start)"
open_q "$ix" "$iy" "$iw" "$ih" second && work_q second
changed="$(shot second-changed)"
read -r x y w h n <<<"$(item_ink "$changed")"
expect "the doc shows the new text, wider than \"12\" (ink $x,$y ${w}x$h)" '[ "$n" -gt 30 ] && [ "$w" -gt 40 ] && near "$x" "$ix" 3'
check text "$changed" $((x - 2)) $((y - 2)) $((w + 4)) $((h + 4))
click $((APP_X + pastX)) $((APP_Y + barY))
away
past="$(shot second-past)"
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$start" "$past" $((APP_X + itemX - 50)) $((APP_Y + itemY - 50)) 300 100)"
expect "one step into the past shows \"12\" again ($n pixels differ)" '[ "$n" -le 3 ]'
app_end second
cp "$saved" "$SCREEN_ARTEFACTS/past.fc" 2>/dev/null
expect "the doc saved after the step back holds the bytes saved before the dialog" 'cmp -s "$SCREEN_ARTEFACTS/before.fc" "$saved"'

# ---- done again and saved: the new text shows after a restart
app_start || screen_end
if open_q "$ix" "$iy" "$iw" "$ih" third; then
    # The type chooser behind "..." and the separator setting behind the number group's "Pref".
    sub_dialog types "Quantity Types" 477 21
    TEXT_BELOW=1 sub_dialog separator "Preferred Decimal Separator" 432 107
    work_q third
fi
# The item stays selected after the dialog; a click on the empty canvas leaves it, as the restart does.
click $((APP_X + 700)) $((APP_Y + 400))
away
changed="$(shot third-changed)"
app_end third
cp "$saved" "$SCREEN_ARTEFACTS/after.fc" 2>/dev/null
expect "the doc saved after the dialog differs from the one before" '! cmp -s "$SCREEN_ARTEFACTS/before.fc" "$saved"'
app_start || screen_end
restarted="$(shot restarted)"
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$changed" "$restarted" $((APP_X + itemX - 50)) $((APP_Y + itemY - 50)) 300 100)"
expect "after a restart the doc shows the new text ($n pixels differ)" '[ "$n" -le 3 ]'
app_end fourth
expect "the doc saved again keeps the same bytes" 'cmp -s "$SCREEN_ARTEFACTS/after.fc" "$saved"'

screen_end
