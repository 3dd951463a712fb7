#!/usr/bin/env bash
# The settings dialog as a person uses it: "Trevix Settings" from the main menu; "Comma" on the
# "Canvas Text" page writes a number of the doc with a comma at once; "New Table" unticked on the
# "Window Elements" page leaves the tool bar when the dialog closes; a dialog colour repaints the
# dialog. After the program ended and started again the settings store holds the three under
# their keys, the tool bar and the number stay so, and the dialog shows the choices again.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

tableX=312
itemX=100 itemY=100

# The settings store of the session's user folder.
store_file() { find "$SCREEN_HOME" -path '*/cfg/cfg.vx' -type f 2>/dev/null | head -1; }

# The payload of the key's first record in the store as decimal bytes ("" when it has none): an
# int32 version, then records of int32 key, int32 length and the payload, closed by the end key.
store_payload() {
    local file=$1 key=$2 at=4 n k length
    local -a bytes
    read -ra bytes <<<"$(od -An -v -tu1 "$file" | tr -s ' \n' '  ')"
    n=${#bytes[@]}
    le32() { echo $((bytes[$1] | bytes[$1 + 1] << 8 | bytes[$1 + 2] << 16 | bytes[$1 + 3] << 24)); }
    while ((at + 8 <= n)); do
        k=$(le32 $at)
        length=$(le32 $((at + 4)))
        ((k == 0x7FFFFFF8 || length < 0)) && return 1
        if ((k == key)); then
            echo "${bytes[*]:at+8:length}"
            return 0
        fi
        at=$((at + 8 + length))
    done
    return 1
}

# The ink of the number: "X Y W H N".
number_ink() { "$SCREEN_JUDGE" inkbox "$1" $((APP_X + itemX - 30)) $((APP_Y + itemY - 30)) 160 70; }

# The page tabs along the dialog's top edge.
page() {
    case $1 in
        window) click $((DX + 151)) $((DY + 23)) ;;
        text) click $((DX + 265)) $((DY + 23)) ;;
    esac
    "$SCREEN_JUDGE" settle /dev/null "$APP_WIN" >/dev/null
}

close_settings() {
    click $((DX + DW - 33)) $((DY + DH - 23))
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the dialog did not close ($1)"
    away
}

# Where the controls lie in the dialog's client area: the separator on "Canvas Text", the table
# button's box and the dialog colour on "Window Elements".
sepX=70 sepY=209
tableBoxX=229 tableBoxY=114
colourX=66 colourY=208

# Makes the item whose ink box is X Y W H a length in the quantity dialog: the type "Length",
# then Close. The doc shows "1.0000 m".
make_length() {
    open_q "$@" quantity || return 1
    pick 234 21 L Return
    click $((DX + 470)) $((DY + 369))
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the quantity dialog did not close"
    away
}

# ---- the first session: a length in the doc, the three choices
app_start || screen_end
type_item "$itemX" "$itemY" "12"
read -r ix iy iw ih n <<<"$(number_ink "$(shot item)")"
make_length "$ix" "$iy" "$iw" "$ih"
pointPic="$(shot number-point)"
read -r px py pw ph pn <<<"$(number_ink "$pointPic")"
expect "the item shows the length (ink $px,$py ${pw}x$ph)" '[ "$pn" -gt 10 ] && [ "$pw" -gt "$iw" ]'
barBefore="$(shot bar-before)"

open_settings first || screen_end
page window
click $((DX + tableBoxX)) $((DY + tableBoxY))
pick $colourX $colourY Home Down Down Down Return
windowPage="$(shot first-windowPage)"
read -r r g b <<<"$("$SCREEN_JUDGE" colour "$windowPage" $((DX + DW - 6)) $((DY + DH - 6)))"
expect "the dialog takes the chosen colour EAEAEA ($r $g $b)" '[ "$r" = 234 ] && [ "$g" = 234 ] && [ "$b" = 234 ]'

page text
pick $sepX $sepY End Return
commaPic="$(shot number-comma)"
read -r cx cy cw ch cn <<<"$(number_ink "$commaPic")"
# A comma reaches below the line where a point sits on it.
expect "\"Comma\" writes the number with a comma at once (ink ${cw}x$ch, before ${pw}x$ph)" \
    '[ "$cn" -gt 10 ] && [ $((cy + ch)) -gt $((py + ph)) ] && near "$cx" "$px" 2'
textPage="$(shot first-textPage)"
close_settings first
barAfter="$(shot bar-after)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$barBefore" "$barAfter" "$APP_X" "$APP_Y" "$APP_W" 28)"
expect "the tool bar drops \"New Table\" when the dialog closes (changed from x $x, $n pixels)" \
    '[ "$n" -gt 20 ] && near "$x" $((APP_X + tableX - 12)) 12'
app_end first

# ---- what the store holds
store="$(store_file)"
expect "the settings store was written ($store)" '[ -n "$store" ] && [ -s "$store" ]'
cp "$store" "$SCREEN_ARTEFACTS/cfg.vx" 2>/dev/null
expect "the decimal separator is stored as 1 (comma)" '[ "$(store_payload "$store" $((0x7FFFFFA1)))" = 1 ]'
expect "the table button is stored as 0 (hidden)" '[ "$(store_payload "$store" $((0x7FFFFFCA)))" = 0 ]'
expect "the dialog colour is stored as EAEAEA ($(store_payload "$store" $((0x7FFFFF9C))))" \
    '[ "$(store_payload "$store" $((0x7FFFFF9C)))" = "234 234 234 255" ]'

# ---- started again: the tool bar, the number and the dialog as they were left
app_start || screen_end
restarted="$(shot restarted)"
# The placing buttons only: the history buttons and the font box follow the doc's state.
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$barAfter" "$restarted" "$APP_X" "$APP_Y" 395 28)"
expect "after a restart the tool bar is still without \"New Table\" ($n pixels differ)" '[ "$n" -le 3 ]'
read -r x y w h n <<<"$(number_ink "$restarted")"
expect "after a restart the number still has its comma (ink ${w}x$h)" '[ "$h" = "$ch" ] && near "$x" "$cx" 1'
open_settings second || screen_end
page text
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$textPage" "$(shot second-textPage)" "$DX" "$DY" "$DW" "$DH")"
expect "the dialog shows \"Comma\" again ($n pixels differ)" '[ "$n" -le 3 ]'
page window
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$windowPage" "$(shot second-windowPage)" "$DX" "$DY" "$DW" "$DH")"
expect "the dialog shows \"New Table\" unticked and its colour again ($n pixels differ)" '[ "$n" -le 3 ]'
close_settings second
app_end second

screen_end
