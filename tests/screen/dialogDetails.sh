#!/usr/bin/env bash
# Details a new user meets on the way: the font box showing the preferred font before anything
# is chosen; the SVG export's save dialog opening in the documents
# folder with the doc's name, and the file titled with it; the icons of the insert dialog drawn on the list's ground
# (no squares of their transparent colour); a fresh "Kest 3 (two columns)" whose caption opens
# the Kest's popup, where "Solver / Plain Script" shows the viewer although no script was typed;
# the underline of the selected tab of the Kest's properties running under the tab's caption, not
# through it; and a connector drawn from a knot's port, whose line follows the pointer while the
# button is held.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
connectorX=237
knotX=387

# The colour the glyphs' ground is drawn in: the icons clear it to transparent.
glyphKey=FF00FF
# The underline of a selected tab.
tabLine=FFA500

# Waits until only the main window is left, closing what is open through the window manager.
close_all() {
    local try
    for try in 1 2 3 4; do
        [ "$(app_windows | wc -l)" -le 1 ] && return 0
        keys alt+F4
        wait_until 2 '[ "$(app_windows | wc -l)" -le 1 ]' && return 0
    done
    screen_fail "$1 did not close"
}

# The pixels of a colour in a box: "X Y W H N".
count_of() { "$SCREEN_JUDGE" count "$@"; }

# The user's documents folder, where file dialogs start.
mkdir -p "$SCREEN_HOME/Documents"
app_start || screen_end

# ---- with nothing chosen the font box shows the preferred font, as a new text item does
away
started="$(shot started)"
click $((APP_X + 700)) $((APP_Y + 250))
keys Insert
typed "Hi"
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$started" "$(shot typing)" $((APP_X + 550)) $((APP_Y + 2)) 155 24)"
expect "the font box shows at the start what it shows for a new text item ($n pixels differ)" '[ "$n" -eq 0 ]'
click $((APP_X + 800)) $((APP_Y + 430))

# ---- the SVG export: Return in its save dialog writes "New Doc.svg" into the documents folder
mainMenuX=12
open_and_check mainMenu click $((APP_X + mainMenuX)) $((APP_Y + barY))
open_and_check exportMenu click $((WIN_X + 40)) $((WIN_Y + 55))
open_and_check svgExport click $((WIN_X + 40)) $((WIN_Y + 55))
open_and_check saveAs click $((WIN_X + 84)) $((WIN_Y + 186))   # "Export"
wait_active "$WIN_ID" "the save dialog"
keys Return
svgFile="$SCREEN_HOME/Documents/New Doc.svg"
wait_until 5 '[ -s "$svgFile" ]'
expect "the export is \"New Doc.svg\" in the documents folder ($(ls "$SCREEN_HOME/Documents" | tr '\n' ' '))" '[ -s "$svgFile" ]'
expect "the SVG file is titled with the doc's name ($(grep -m1 '<title>' "$svgFile" 2>/dev/null))" \
    'grep -qs "^<title>New Doc</title>$" "$svgFile" && ! grep -qs "my title\|my description" "$svgFile"'
close_all "the SVG export"

# ---- the insert dialog's icons (the new object goes where the pointer stands)
away
empty="$(shot empty)"
click $((APP_X + 150)) $((APP_Y + 100))
open_and_check insertDialog keys F11 || screen_end
insX=$WIN_X insY=$WIN_Y
click $((insX + 95)) $((insY + 35))   # "Text-Items"
pic="$(shot insert-textItems)"
check text "$pic" $((insX + 175)) $((insY + 20)) 360 120
read -r _ _ _ _ n <<<"$(count_of "$pic" $((insX + 175)) $((insY + 20)) 360 290 $glyphKey 40)"
expect "the text items' icons show no ground colour ($n magenta pixels)" '[ "$n" -eq 0 ]'
click $((insX + 80)) $((insY + 91))   # "Kests"
pic="$(shot insert-kests)"
read -r _ _ _ _ n <<<"$(count_of "$pic" $((insX + 175)) $((insY + 20)) 360 290 $glyphKey 40)"
expect "the Kests' icons show no ground colour ($n magenta pixels)" '[ "$n" -eq 0 ]'

# ---- "Kest 3 (two columns)", dropped where the canvas was clicked
click $((insX + 262)) $((insY + 63))
wait_until 5 '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the insert dialog did not close"
away
read -r kx ky kw kh n <<<"$("$SCREEN_JUDGE" changed "$empty" "$(shot kest)" "$APP_X" $((APP_Y + 32)) 1000 470)"
expect "the Kest shows where the canvas was clicked (ink $kx,$ky ${kw}x$kh)" \
    '[ "$n" -gt 100 ] && near "$kx" $((APP_X + 150)) 12 && [ "$kh" -gt 100 ]'
captionX=$((kx + kw / 2)) captionY=$((ky + 9))

# The Kest's own popup, from its caption; sets POP_X POP_Y.
kest_popup() {
    local before line
    before="$(app_windows)"
    click "$captionX" "$captionY" 3
    line="$(new_window "$before")" || { screen_fail "$1: the Kest's caption opened no popup"; return 1; }
    read -r _ POP_X POP_Y _ _ _ <<<"$line"
    check text "$(shot "$1-popup")" "$POP_X" "$POP_Y" 150 60
}

# Clicks at X Y and waits for the window that opens (sets LINE, NX NY NW NH); else counts the
# failure given.
open_by_click() {
    local before
    before="$(app_windows)"
    click "$1" "$2"
    LINE="$(new_window "$before")" || { screen_fail "$3"; return 1; }
    read -r _ NX NY NW NH _ <<<"$LINE"
}

# "Solver / Plain Script" of the empty Kest, the popup's sixth entry under the clipboard group and
# a separator: the viewer shows under its caption.
if kest_popup solver &&
    open_by_click $((POP_X + 40)) $((POP_Y + 131)) "\"Solver / Plain Script\" of an empty Kest showed nothing"; then
    expect "the viewer is captioned \"Plain Script\" ($LINE)" 'grep -q "Plain Script" <<<"$LINE"'
    check painted "$(shot plainScript)" "$NX" "$NY" "$NW" "$NH"
fi
close_all "the viewer"

# ---- the selected tab of the Kest's properties: its underline below the caption
if kest_popup properties &&
    open_by_click $((POP_X + 40)) $((POP_Y + 220)) "\"Visual Properties\" opened no dialog"; then
    pic="$(shot kestProperties)"
    # The first tab, selected: the caption's dark ink, and the line in orange under it.
    read -r _ ty _ th tn <<<"$(count_of "$pic" $((NX + 4)) $((NY + 4)) 90 34 000000 110)"
    read -r _ ly _ lh ln <<<"$(count_of "$pic" $((NX + 4)) $((NY + 4)) 90 34 $tabLine 40)"
    expect "the selected tab's line (rows $ly+$lh, $ln px) runs below its caption (rows $ty+$th, $tn px)" \
        '[ "$tn" -gt 50 ] && [ "$ln" -gt 20 ] && [ "$ly" -ge $((ty + th)) ]'
fi
close_all "the Kest's properties"

# ---- a connector's line follows the pointer while it is drawn
knot_at() {
    click $((APP_X + knotX)) $((APP_Y + barY))
    xdotool mousemove --sync $((APP_X + $1 - 40)) $((APP_Y + $2 - 10))
    xdotool mousemove --sync $((APP_X + $1)) $((APP_Y + $2))
    click $((APP_X + $1)) $((APP_Y + $2))
}
k1X=250 k1Y=400 k2X=650 k2Y=410
knot_at $k1X $k1Y
knot_at $k2X $k2Y
away
knots="$(shot knots)"
click $((APP_X + connectorX)) $((APP_Y + barY))
x0=$((APP_X + k1X)) y0=$((APP_Y + k1Y)) x1=$((APP_X + k2X)) y1=$((APP_Y + k2Y))
xdotool mousemove --sync $((x0 - 30)) "$y0"
xdotool mousemove --sync "$x0" "$y0"
xdotool mousedown 1
for step in 1 2 3 4; do xdotool mousemove --sync $((x0 + (x1 - x0) * step / 8)) $((y0 + (y1 - y0) * step / 8)); done
midX=$((x0 + (x1 - x0) / 2))
read -r x _ w _ n <<<"$("$SCREEN_JUDGE" changed "$knots" "$(shot connector-dragging)" $((x0 + 12)) $((y0 - 20)) $((midX - x0 - 12)) 40)"
expect "while the button is held the line runs from the knot to the pointer (ink $x ${w}px wide, $n px)" \
    '[ "$n" -gt 30 ] && [ "$w" -ge $(((midX - x0) * 3 / 4)) ]'
for step in 5 6 7 8; do xdotool mousemove --sync $((x0 + (x1 - x0) * step / 8)) $((y0 + (y1 - y0) * step / 8)); done
xdotool mouseup 1
away
read -r x _ w _ n <<<"$("$SCREEN_JUDGE" changed "$knots" "$(shot connector-drawn)" $((x0 + 12)) $((y0 - 20)) $((x1 - x0 - 24)) 40)"
expect "the connector joins the knots once the button is let go (ink ${w}px wide)" '[ "$w" -ge $(((x1 - x0) * 3 / 4)) ]'

screen_end
