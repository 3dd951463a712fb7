#!/usr/bin/env bash
# A doc's way through a partial base and back, through the main menu as a person goes, with two
# user folders on one computer: at home the doc is selected in "All Docs" and checked out as
# "Selected Docs" into a folder (a second check-out there writes goPartial2.cab); a second user
# makes his folder a partial base in the settings, moves the package in, changes the doc and moves
# out; at home the check-in brings the change, and after a restart the doc shows it. Each long
# action ends with its result on line 1; the pictures of each stay as artefacts.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
mainMenuX=12
docsMenuX=62
outDir="$SCREEN_TOP/exchange"
mkdir -p "$outDir"
homeUser="$SCREEN_TOP/home"
partialUser="$SCREEN_TOP/partial"

# The doc files of a user folder.
doc_files() { find "$1" -path '*/LibFocs/*.fc' -type f 2>/dev/null | sort; }

# Opens an entry of the main menu's exchange submenu (the fourth entry of the main menu): 1 the
# first, 2 the second; sets DID DX DY DW DH to the dialog.
exchange_dialog() {
    local name=$1 entry=$2 caption=$3 line
    open_and_check "$name-mainMenu" click $((APP_X + mainMenuX)) $((APP_Y + barY)) || return 1
    open_and_check "$name-exchangeMenu" click $((WIN_X + 40)) $((WIN_Y + 77)) || return 1
    open_and_check "$name" click $((WIN_X + 40)) $((WIN_Y + 11 + (entry - 1) * 22)) || return 1
    line="$(app_windows | grep -v "^$APP_WIN " | tail -1)"
    read -r DID DX DY DW DH _ <<<"$line"
    expect "$name is \"$caption\" ($(cut -d' ' -f7- <<<"$line"))" 'grep -qF "$caption" <<<"$line"'
    wait_active "$DID" "$name"
}

# Runs the dialog's action with the keys given, waits for the long action's dialog and for the
# file its work leaves; line 1 then holds the result: painted text as long as a success's
# ("... ended successfully."), where a failure ("Error", "Cancelled.") is short. Closes both.
run_action() {
    local name=$1 wantFile=$2 before line pic x y w h n
    shift 2
    before="$(app_windows)"
    keys "$@"
    line="$(new_window "$before")" || { screen_fail "$name showed no progress dialog"; return 1; }
    read -r _ x y w h _ <<<"$line"
    wait_until $SCREEN_PATIENCE "[ -e '$wantFile' ]" || screen_fail "$name left no $wantFile"
    # The running text ("is checking in ...") is shorter than a result of a success.
    line1() { read -r _ _ lw _ n <<<"$("$SCREEN_JUDGE" inkbox "$1" $((x + 8)) $((y + 78)) $((w - 16)) 24)"; }
    wait_until $SCREEN_PATIENCE '"$SCREEN_JUDGE" grab "$SCREEN_TOP/line1.png" && line1 "$SCREEN_TOP/line1.png" && [ "$lw" -gt 140 ]'
    pic="$(shot "$name-done")"
    line1 "$pic"
    check text "$pic" $((x + 8)) $((y + 78)) $((w - 16)) 24
    expect "$name: line 1 holds the result of a success (ink width $lw)" '[ "$n" -gt 100 ] && [ "$lw" -gt 140 ] && [ "$lw" -lt 260 ]'
    click $((x + w / 2 - 8)) $((y + h - 27))
    wait_until $SCREEN_PATIENCE "! app_windows | grep -q '^${line%% *} '" || screen_fail "$name: the progress dialog did not close"
    click $((DX + 32)) $((DY + DH - 23))
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "$name: the dialog did not close"
    away
}

# The doc library ("All Docs" of the docs menu); sets LX LY (its client area).
open_library() {
    open_and_check "$1-docsMenu" click $((APP_X + docsMenuX)) $((APP_Y + barY)) || return 1
    open_and_check "$1" click $((WIN_X + 30)) $((WIN_Y + 10)) || return 1
    LX=$WIN_X LY=$WIN_Y
}

# The row of the library that carries "S" (selected): its number from 0, -1 for none.
selected_row() {
    local y n
    read -r _ y _ _ n <<<"$("$SCREEN_JUDGE" inkbox "$1" $((LX + 40)) $((LY + 84)) 16 160)"
    if [ "${n:-0}" -gt 5 ]; then echo $(((y - LY - 84) / 16)); else echo -1; fi
}

# Opens the doc marked "S" from the library with F2.
open_selected_doc() {
    local row
    open_library "$1" || return 1
    row="$(selected_row "$(shot "$1-rows")")"
    expect "the library holds the doc, selected (row $row)" '[ "$row" -ge 0 ]'
    [ "$row" -ge 0 ] || row=0
    click $((LX + 200)) $((LY + 91 + 16 * row))
    keys F2
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "F2 did not go to the doc ($1)"
    away
}

# Ends the program and starts it again as another user.
as_user() {
    [ -n "$APP_PID" ] && app_end "$1"
    SCREEN_HOME="$2"
    app_start || screen_end
}

# The ink of the doc's lower item: "X Y W H N".
lower_ink() { "$SCREEN_JUDGE" inkbox "$1" $((APP_X + 70)) $((APP_Y + 220)) 160 70; }

# ---- at home: a doc with "12", saved on the way out
screen_fresh_home "$homeUser"
screen_fresh_home "$partialUser"
SCREEN_HOME="$homeUser"
app_start || screen_end
type_item 100 100 "12"
shot home-doc >/dev/null

# ---- at home again: the doc selected in the library, then checked out twice
as_user first "$homeUser"
homeDoc="$(doc_files "$homeUser" | head -1)"
expect "the home base holds the doc ($homeDoc)" '[ -n "$homeDoc" ]'
open_library library-home || screen_end
click $((LX + 200)) $((LY + 91))
keys s
selected="$(shot library-home-selected)"
expect "\"S\" marks the doc as selected" '[ "$(selected_row "$selected")" = 0 ]'
keys Escape
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the library did not close"
for n in 1 2; do
    exchange_dialog "checkOut$n" 1 "Home-Base => Partial-Base"
    # "Selected Docs" is chosen already; the folder, then the button after "Find".
    keys Tab
    typed "$outDir"
    package="$outDir/goPartial.cab"
    [ $n = 2 ] && package="$outDir/goPartial2.cab"
    run_action "checkOut$n" "$package" Tab Tab space
done
expect "the second check-out took the next free name" '[ -f "$outDir/goPartial.cab" ] && [ -f "$outDir/goPartial2.cab" ]'

# ---- the second user: a partial base through the settings, then the move-in
as_user second "$partialUser"
open_and_check settings-mainMenu click $((APP_X + mainMenuX)) $((APP_Y + barY))
open_and_check settings click $((WIN_X + 40)) $((WIN_Y + 11))
read -r _ DX DY DW DH _ <<<"$(app_windows | grep -v "^$APP_WIN " | tail -1)"
before="$(app_windows)"
click $((DX + 178)) $((DY + 57))
line="$(new_window "$before")" || screen_fail "the integration type showed no list"
keys End Return
shot settings-partial >/dev/null
click $((DX + DW - 33)) $((DY + DH - 23))
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the settings did not close"
exchange_dialog moveIn 2 "Partial-Base <= Home-Base"
typed "$outDir/goPartial.cab"
partialDoc="$partialUser/.local/share/Trevix3-users/user1/LibFocs/$(basename "$homeDoc")"
run_action moveIn "$partialDoc" Tab Tab space

# ---- the doc changed there: opened from the library by its "S", an item "34" added
open_selected_doc library-partial
type_item 100 250 "34"
changed="$(shot partial-changed)"
read -r _ _ _ _ n <<<"$(lower_ink "$changed")"
expect "the partial base's doc shows the new item (ink $n)" '[ "$n" -gt 10 ]'

# ---- move-out into a folder chosen in the folder dialog
mkdir -p "$outDir/home"
exchange_dialog moveOut 1 "Partial-Base => Home-Base"
# The folder dialog starts in an almost empty home, where the list's frame crosses every column
# of the upper half.
TEXT_BELOW=1 open_and_check moveOut-folder keys Tab space
wait_active "$WIN_ID" "the folder dialog"
typed "$outDir/home"
keys Return
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 2 ]' || screen_fail "the folder dialog did not close"
# The keys below are meant for the exchange dialog's buttons: they wait until it is active again.
wait_active "$DID" "the exchange dialog after the folder dialog"
run_action moveOut "$outDir/home/goHome.cab" Tab space
# The doc was just edited, so the history's last step named it; it leaves the library all the same.
expect "the moved-out doc's file left the partial base's library" '[ ! -e "$partialDoc" ]'

# ---- at home: the check-in brings the change; the doc shows it, also after a restart
as_user third "$homeUser"
open_selected_doc library-home-before
read -r _ _ _ _ n <<<"$(lower_ink "$(shot home-before-checkIn)")"
expect "before the check-in the home doc has no second item (ink $n)" '[ "$n" -le 3 ]'
exchange_dialog checkIn 2 "Home-Base <= Partial-Base"
typed "$outDir/home/goHome.cab"
run_action checkIn "$homeDoc" Tab Tab space
app_end fourth
app_start || screen_end
open_selected_doc library-home-after
after="$(shot home-after-checkIn)"
read -r _ _ _ _ n <<<"$(lower_ink "$after")"
read -r _ _ _ _ m <<<"$("$SCREEN_JUDGE" inkbox "$after" $((APP_X + 70)) $((APP_Y + 70)) 160 70)"
expect "at home the doc shows its own item and the one added in the partial base (ink $m and $n)" \
    '[ "$m" -gt 10 ] && [ "$n" -gt 10 ]'
app_end fifth

screen_end
