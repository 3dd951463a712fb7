#!/usr/bin/env bash
# Docs leaving the home base and the viewed doc leaving as a picture, through the main menu as a
# person goes: "Exchange with Partial-Base" / "Check-Out" writes goPartial.cab into a typed folder,
# its long action starting by itself and showing its result, and a second check-out there writes
# goPartial2.cab; "Export as SVG" shows "+ HTML" only after F6; "Export as Pixel file" and
# the import dialog show themselves.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
mainMenuX=12
outDir="$SCREEN_TOP/partial"
mkdir -p "$outDir"

app_start || screen_end

# ---- check-out, twice into the same folder
check_out() {
    local n=$1
    open_and_check "mainMenu-out$n" click $((APP_X + mainMenuX)) $((APP_Y + barY))
    # "Exchange with Partial-Base" follows Settings, Import and Export.
    open_and_check "exchangeMenu$n" click $((WIN_X + 40)) $((WIN_Y + 77))
    open_and_check "checkOut$n" click $((WIN_X + 40)) $((WIN_Y + 11))
    expect "the check-out dialog has its caption" 'app_windows | grep -q "Home-Base => Partial-Base"'
    # The doc choice has the focus: its last entry is "All Domains"; then the folder, typed
    # without its trailing delimiter, and the button after "Find".
    keys End Tab
    typed "$outDir"
    local before line pic
    before="$(app_windows)"
    keys Tab Tab space
    # The long action shows itself and starts by itself.
    line="$(new_window "$before")" || { screen_fail "check-out $n showed no progress dialog"; line=""; }
    wait_until $SCREEN_PATIENCE "[ -f '$outDir/goPartial$([ "$n" = 1 ] || echo 2).cab' ]" ||
        screen_fail "check-out $n wrote no package"
    pic="$(shot "checkOut$n-done")"
    if [ -n "$line" ]; then
        read -r _ x y w h _ <<<"$line"
        check text "$pic" $((x + 4)) $((y + 4)) $((w - 8)) $((h / 2))
    fi
    close_windows "check-out $n progress" 2
    close_windows "check-out $n" 1
}
check_out 1
check_out 2
expect "the second check-out took the next free name" '[ -f "$outDir/goPartial.cab" ] && [ -f "$outDir/goPartial2.cab" ]'

# ---- the SVG export: "+ HTML" shows after F6
open_and_check mainMenu-svg click $((APP_X + mainMenuX)) $((APP_Y + barY))
open_and_check exportMenu click $((WIN_X + 40)) $((WIN_Y + 55))
open_and_check svgExport click $((WIN_X + 40)) $((WIN_Y + 55))
svgX=$WIN_X svgY=$WIN_Y svgW=$WIN_W svgH=$WIN_H
wait_active "$WIN_ID" "the SVG dialog"
plain="$(shot svg-plain)"
keys F6
withHtml="$(shot svg-f6)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$plain" "$withHtml" "$svgX" "$svgY" "$svgW" "$svgH")"
expect "F6 shows the \"+ HTML\" box in the SVG dialog (changed ink $n)" '[ "$n" -gt 20 ]'
keys F6
hiddenAgain="$(shot svg-f6-again)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$plain" "$hiddenAgain" "$svgX" "$svgY" "$svgW" "$svgH")"
expect "a second F6 hides it again (changed ink $n)" '[ "$n" -lt 20 ]'
close_windows "SVG export"

# ---- the pixel export and the import dialog
open_and_check mainMenu-pix click $((APP_X + mainMenuX)) $((APP_Y + barY))
open_and_check exportMenu-pix click $((WIN_X + 40)) $((WIN_Y + 55))
open_and_check pixExport click $((WIN_X + 40)) $((WIN_Y + 77))
expect "the pixel export has its caption" 'app_windows | grep -q "Export as pixel-file"'
close_windows "pixel export"
open_and_check mainMenu-import click $((APP_X + mainMenuX)) $((APP_Y + barY))
open_and_check importMenu click $((WIN_X + 40)) $((WIN_Y + 33))
open_and_check importDocs click $((WIN_X + 40)) $((WIN_Y + 11))
expect "the import dialog has its caption" 'app_windows | grep -q "Import Trevix Docs"'
close_windows "import dialog"

screen_end
