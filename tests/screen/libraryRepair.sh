#!/usr/bin/env bash
# The library mends itself and says so, as a person meets it: a first session leaves two docs (the
# second a linked doc of the first). With the program ended, the documents index "fcs.vx" gets
# zeros in its middle; the next start shows the box "damaged documents index: ..." and the
# progress dialog "The List-File will be corrected."; after Start the main window shows one of the
# two docs (not a new empty one) and "All Docs" lists both, with no blank row. The same for an
# index cut to 10 bytes. No doc is made or lost on the way. Then, while the program runs, a doc not shown is cut short beside a
# backup of it; "Check all Documents" of the settings' "Trevix Check" page replaces it by the
# backup and says so ("Repaired by Backup"), where it would otherwise call every doc readable.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
mainMenuX=12
docsMenuX=62

user_folder() { find "$SCREEN_HOME" -path '*/LibFocs/fcs.vx' -type f 2>/dev/null | head -1 | sed 's|/LibFocs/fcs.vx$||'; }
doc_files() { find "$SCREEN_HOME" -path '*/LibFocs/*.fc' -type f 2>/dev/null | sort; }

# Opens "All Docs" from the docs menu, counts the rows that show a title (from the top; a blank
# row ends the count) and whether any row below a blank one shows ink; closes it.
# Sets ROWS and BLANK_ABOVE_INK (1 when a blank row lies above a row with text).
count_library_rows() {
    local name=$1 pic r n gap=0
    ROWS=0 BLANK_ABOVE_INK=0
    open_and_check "$name-docsMenu" click $((APP_X + docsMenuX)) $((APP_Y + barY)) || return 1
    open_and_check "$name" click $((WIN_X + 30)) $((WIN_Y + 10)) || return 1
    wait_active "$WIN_ID" "$name"
    pic="$(shot "$name-rows")"
    for r in 0 1 2 3 4 5; do
        read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" inkbox "$pic" $((WIN_X + 60)) $((WIN_Y + 86 + 16 * r)) 300 12)"
        if [ "${n:-0}" -gt 10 ]; then
            [ $gap = 1 ] && BLANK_ABOVE_INK=1
            [ $gap = 0 ] && ROWS=$((ROWS + 1))
        else
            gap=1
        fi
    done
    # Its "Close" button at the bottom right.
    click $((WIN_X + WIN_W - 60)) $((WIN_Y + WIN_H - 49))
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "$name: the library did not close"
    away
}

# Starts the program over a damaged index: the box that names the damage, then the rebuild's
# progress dialog, started and closed; then the main window as app_start waits for it.
start_over_damaged_index() {
    local name=$1 line id x y w h pic iw n
    APP_WIN=""
    app_exec "$SCREEN_PROGRAM" >>"$SCREEN_ARTEFACTS/program.log" 2>&1 &
    APP_PID=$!
    wait_until $SCREEN_PATIENCE '[ -n "$(app_windows | grep -E " Information( — Trevix)?$")" ]' ||
        { screen_fail "$name: the start showed no message ($(app_windows | tr '\n' ';'))"; shot "$name-nomessage" >/dev/null; return 1; }
    line="$(app_windows | grep -E " Information( — Trevix)?$" | head -1)"
    settled_window "$line"
    read -r id x y w h _ <<<"$line"
    pic="$(shot_until "$name-message" '"$SCREEN_JUDGE" text "$pic" "$x" "$y" "$w" "$h"')"
    check text "$pic" "$x" "$y" "$w" "$h"
    # "damaged documents index: " and the index's path: a line far wider than a short message.
    read -r _ _ iw _ n <<<"$("$SCREEN_JUDGE" inkbox "$pic" $((x + 8)) $((y + 8)) $((w - 16)) $((h / 2)))"
    expect "$name: the message is a long line (ink ${iw} wide)" '[ "${iw:-0}" -gt 300 ]'
    wait_active "$id" "$name: the message"
    keys Return
    wait_until $SCREEN_PATIENCE '[ -n "$(app_windows | grep -E " Action( — Trevix)?$")" ]' ||
        { screen_fail "$name: no rebuild dialog"; return 1; }
    line="$(app_windows | grep -E " Action( — Trevix)?$" | head -1)"
    settled_window "$line"
    read -r id x y w h _ <<<"$line"
    pic="$(shot_until "$name-rebuild" '"$SCREEN_JUDGE" text "$pic" $((x + 8)) $((y + 78)) $((w - 16)) 24')"
    check text "$pic" $((x + 8)) $((y + 78)) $((w - 16)) 24
    # "Start", then the close button once the task is solved.
    click $((x + 54)) $((y + 52))
    pic="$(shot_until "$name-rebuilt" '"$SCREEN_JUDGE" text "$pic" $((x + 128)) $((y + 155)) 80 26')"
    check text "$pic" $((x + 128)) $((y + 155)) 80 26
    click $((x + 168)) $((y + 168))
    app_wait_main_window
}

# The log of the run that just ended holds the line.
logged() { tr -d '\r' <"$user/log.dat" 2>/dev/null | grep -qxF -- "$1"; }

# The canvas holds ink: a doc of the first session, not a new empty one.
shows_a_doc() {
    local pic n
    pic="$(shot "$1-doc")"
    read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" inkbox "$pic" "$APP_X" $((APP_Y + 40)) 900 400)"
    expect "$1: the window shows a doc of the first session (ink $n)" '[ "${n:-0}" -gt 10 ]'
}

# ---- the first session: a doc with "Start" and its linked doc with "Beta"
app_start || screen_end
type_item 300 200 "Start"
click $((APP_X + 310)) $((APP_Y + 200))
keys F2
type_item 300 260 "Beta"
app_end first
user="$(user_folder)"
list="$user/LibFocs/fcs.vx"
files="$(doc_files)"
expect "the first session left two docs and the index ($(wc -l <<<"$files") files)" \
    '[ "$(wc -l <<<"$files")" = 2 ] && [ -s "$list" ]'
cp "$list" "$SCREEN_ARTEFACTS/fcs-first.vx"

# ---- zeros in the middle of the index
size=$(stat -c %s "$list")
dd if=/dev/zero of="$list" bs=1 seek=$((size / 4)) count=$((size / 2)) conv=notrunc status=none
start_over_damaged_index zeroed || screen_end
shows_a_doc zeroed
count_library_rows library-zeroed
expect "zeroed: \"All Docs\" lists both docs and no blank row ($ROWS rows)" '[ $ROWS = 2 ] && [ $BLANK_ABOVE_INK = 0 ]'
app_end zeroed
expect "zeroed: no doc was made or lost" '[ "$(doc_files)" = "$files" ]'
expect "zeroed: the rebuild ran through (its texts in the log)" \
    'logged "Action: The List-File will be corrected." && logged "Action: The task was solved successfully."'

# ---- the index cut to 10 bytes
truncate -s 10 "$list"
start_over_damaged_index cut || screen_end
shows_a_doc cut
count_library_rows library-cut
expect "cut: \"All Docs\" lists both docs and no blank row ($ROWS rows)" '[ $ROWS = 2 ] && [ $BLANK_ABOVE_INK = 0 ]'
app_end cut
expect "cut: no doc was made or lost" '[ "$(doc_files)" = "$files" ]'
expect "cut: the rebuild ran through (its texts in the log)" \
    'logged "Action: The List-File will be corrected." && logged "Action: The task was solved successfully."'

# ---- while the program runs, the doc it does not show (the first, without "Beta") is cut short
# beside a backup of it; "Check all Documents" from the settings' "Trevix Check" page
app_start || screen_end
target="$(grep -L -a Beta $files)"
name="$(basename "$target")"
mkdir -p "$user/temp/recovered"
cp "$target" "$user/temp/recovered/$name.1"
backup="$(cat "$target" | od -An -tx1 | tr -d ' \n')"
truncate -s $(($(stat -c %s "$target") / 2)) "$target"
damaged="$(od -An -tx1 <"$target" | tr -d ' \n')"
open_and_check settings-mainMenu click $((APP_X + mainMenuX)) $((APP_Y + barY))
before="$(app_windows)"
click $((WIN_X + 40)) $((WIN_Y + 11))
line="$(new_window "$before")" || screen_fail "Settings opened no dialog"
check_dialog "$line" "Trevix Settings" settings
settingsX=$DX settingsY=$DY settingsW=$DW settingsH=$DH
click $((DX + 488)) $((DY + 23))
"$SCREEN_JUDGE" settle /dev/null "$APP_WIN" >/dev/null
window_of check click $((DX + 89)) $((DY + 84)) || screen_end
checkId=$WIN_ID checkX=$WIN_X checkY=$WIN_Y
wait_active "$checkId" "the check's dialog"
click $((checkX + 54)) $((checkY + 52))
# The check replaced the doc by its backup: the box says so once the check has run.
wait_until $SCREEN_PATIENCE '[ -n "$(app_windows | grep -E " Information( — Trevix)?$")" ]' ||
    screen_fail "the check showed no message"
line="$(app_windows | grep -E " Information( — Trevix)?$" | head -1)"
settled_window "$line"
read -r id x y w h _ <<<"$line"
pic="$(shot_until check-message '"$SCREEN_JUDGE" text "$pic" "$x" "$y" "$w" "$h"')"
check text "$pic" "$x" "$y" "$w" "$h"
wait_active "$id" "the check's message"
keys Return
wait_until $SCREEN_PATIENCE "! app_windows | grep -q '^$id '" || screen_fail "the check's message did not close"
# The result: line 1 "Check complete.", line 2 names the doc replaced by its backup.
pic="$(shot_until check-done '"$SCREEN_JUDGE" text "$pic" $((checkX + 8)) $((checkY + 103)) 330 24')"
check text "$pic" $((checkX + 8)) $((checkY + 78)) 330 24
check text "$pic" $((checkX + 8)) $((checkY + 103)) 330 24
read -r _ _ lw _ _ <<<"$("$SCREEN_JUDGE" inkbox "$pic" $((checkX + 8)) $((checkY + 103)) 330 24)"
expect "line 2 of the result is a long line (ink $lw wide)" '[ "${lw:-0}" -gt 150 ]'
click $((checkX + 168)) $((checkY + 168))
wait_until $SCREEN_PATIENCE "! app_windows | grep -q '^$checkId '" || screen_fail "the check's dialog did not close"
click $((settingsX + settingsW - 33)) $((settingsY + settingsH - 23))
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the settings did not close"
away
app_end check
expect "the check's result names the doc replaced by its backup" \
    'logged "Action: Check complete." && logged "Action: Repaired by Backup: 1 (see tempRestored.nl)" && ! logged "Action: All documents are readable."'
expect "the doc holds its backup again" '[ "$(od -An -tx1 <"$target" | tr -d " \n")" = "$backup" ]'
expect "the damaged bytes are kept beside the library" \
    '[ "$(od -An -tx1 <"$user/temp/$name.error" | tr -d " \n")" = "$damaged" ]'
expect "tempRestored.nl lists the doc" 'grep -qa "${name%.fc}" "$user/NLines/tempRestored.nl"'

screen_end
