#!/usr/bin/env bash
# The tool bar's texture button as a person uses it: a cell of a new table clicked, "Tx" opens the
# "Textures" dialog on the library's "diverse" folder; "Cancel" leaves the cell as it was, the
# texture clicked in the list fills the cell with its pattern, also after the program was ended
# and started again; "No texture" then takes it away.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14 textureX=853

# A texture of two colours in checks, the one texture of the new user's "diverse" folder.
elements="$SCREEN_HOME/.local/share/Trevix3-sData/sharedElements"
textureId=5A4D0C3E-7B21-4F8A-9C65-2E1D7F3B8A90
mkdir -p "$elements/textureLib" "$elements/textures/diverse"
python3 - "$elements/textureLib/$textureId.bmp" <<'EOF'
import struct, sys
side = 8
# A 32-bit BMP, opaque, bottom-up: checks of 4 pixels, 0xC828A0 and 0x28A0C8.
pixels = b''.join(struct.pack('<4B', *((160, 40, 200, 255) if (x // 4 + y // 4) % 2 == 0 else (200, 160, 40, 255)))
                  for y in range(side) for x in range(side))
header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, side, side, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
open(sys.argv[1], 'wb').write(header + info + pixels)
EOF
printf '%s Checks\r\n' "$textureId" >"$elements/textures/diverse/checks.txt"

# The pixels of both check colours in a box of the picture: "FIRST SECOND".
# Usage: checks_in_box PICTURE X Y W H
checks_in_box() {
    local a b
    read -r _ _ _ _ a <<<"$("$SCREEN_JUDGE" count "$1" "$2" "$3" "$4" "$5" C828A0 30)"
    read -r _ _ _ _ b <<<"$("$SCREEN_JUDGE" count "$1" "$2" "$3" "$4" "$5" 28A0C8 30)"
    echo "${a:-0} ${b:-0}"
}
# The same in the table's box.
checks_in() { checks_in_box "$1" "$tableL" "$tableT" "$tableW" "$tableH"; }

# The cell clicked and "Tx" pressed: the dialog opens, showing the texture in its list; then the
# dialog's control at X Y (client coordinates) is clicked and the dialog closes. Sets PIC.
choose_in_dialog() {
    local name=$1 x=$2 y=$3
    click "$cellX" "$cellY"
    away
    window_of "the texture dialog" click $((APP_X + textureX)) $((APP_Y + barY)) || screen_end
    expect "the texture dialog opens ($WIN_TITLE)" 'grep -q "^Textures" <<<"$WIN_TITLE"'
    local pic a b
    pic="$(shot_until "$name" '[ "$(checks_in_box "$pic" $((WIN_X + 150)) $((WIN_Y + 38)) 100 20 | cut -d" " -f1)" -gt 2 ]')"
    read -r a b <<<"$(checks_in_box "$pic" $((WIN_X + 150)) $((WIN_Y + 38)) 100 20)"
    expect "the dialog's list shows the texture's checks ($a and $b pixels)" '[ "$a" -gt 2 ] && [ "$b" -gt 2 ]'
    click $((WIN_X + x)) $((WIN_Y + y))
    gone "$WIN_ID" "the texture dialog"
    away
    PIC="$(shot "$name-closed")"
}

# The dialog's controls: the list's first row, "Cancel" and "No texture".
rowX=200 rowY=46 cancelX=40 buttonsY=300 noTextureX=140

app_start || screen_end
empty="$(shot empty)"
drop_table 300 200
# The cell of the second row in the first column.
cellX=$((tableL + tableW / 4)) cellY=$((tableT + tableH * 3 / 4))

choose_in_dialog cancelled $cancelX $buttonsY
read -r a b <<<"$(checks_in "$PIC")"
expect "Cancel leaves the cell without a texture ($a and $b pixels)" '[ "$a" -eq 0 ] && [ "$b" -eq 0 ]'

choose_in_dialog chosen $rowX $rowY
read -r a b <<<"$(checks_in "$PIC")"
expect "the texture fills the cell ($a and $b pixels)" '[ "$a" -gt 40 ] && [ "$b" -gt 40 ]'

app_end first
app_start || screen_end
restarted="$(shot restarted)"
read -r a b <<<"$(checks_in "$restarted")"
expect "the cell keeps its texture after a restart ($a and $b pixels)" '[ "$a" -gt 40 ] && [ "$b" -gt 40 ]'

choose_in_dialog cancelled-again $cancelX $buttonsY
read -r a b <<<"$(checks_in "$PIC")"
expect "Cancel keeps the texture ($a and $b pixels)" '[ "$a" -gt 40 ] && [ "$b" -gt 40 ]'

choose_in_dialog no-texture $noTextureX $buttonsY
read -r a b <<<"$(checks_in "$PIC")"
expect "\"No texture\" takes the texture away ($a and $b pixels)" '[ "$a" -eq 0 ] && [ "$b" -eq 0 ]'

app_end second
screen_end
