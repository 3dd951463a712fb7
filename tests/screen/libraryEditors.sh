#!/usr/bin/env bash
# The colour library's editor as a person uses it: a knot's "Visual Properties", the fill's colour
# button, "Edit" in the colour selection; in the editor "Edit color-tree" the folder "Warm" shown
# in the top list and "Cold" in the bottom-right one through the folders' menu, "Red" dragged from
# the top list into the bottom-right one, and the editor closed answering Yes to both save
# questions. The list files hold the move on disk, also after the program was started again.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# A colour library of two folders, each with its list file, in the new user's shared elements.
colors="$SCREEN_HOME/.local/share/Trevix3-sData/sharedElements/colors"
warmFile="$colors/Warm/11111111-2222-3333-4444-555555555555.txt"
coldFile="$colors/Cold/AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE.txt"
mkdir -p "$colors/Warm" "$colors/Cold"
printf '\xEF\xBB\xBFFF0000 Red\r\nFF8000 Orange\r\n' >"$warmFile"
printf '\xEF\xBB\xBF0000FF Blue\r\n' >"$coldFile"

barY=14
knotX=387
# Where the knot is dropped and where its disc then lies (client coordinates).
dropX=300 dropY=250
knotCX=308 knotCY=258

# A folder's menu in the editor's tree: the folder's caption clicked, then its menu opened there
# and the entry at ENTRY_Y below the menu's top chosen.
folder_menu() {
    local x=$((EX + $1)) y=$((EY + $2)) entryY=$3
    click "$x" "$y"
    window_of "the folder menu" click "$x" "$y" 3 || return 1
    click $((WIN_X + 60)) $((WIN_Y + entryY))
    app_idle
}

app_start || screen_end

# ---- a knot, its dialog, the fill's colour selection and the editor in its place
first_drop_at $knotX $dropX $dropY 20 20

window_of "the knot's menu" click $((APP_X + knotCX)) $((APP_Y + knotCY)) 3 || screen_end
window_of "the knot dialog" click $((WIN_X + 55)) $((WIN_Y + 110)) || screen_end
knotDlg="$(app_windows | tail -1 | cut -d' ' -f1)"
TEXT_BELOW=1 open_and_check colors click $((WIN_X + 621)) $((WIN_Y + 51)) || screen_end
open_and_check editor click $((WIN_X + 375)) $((WIN_Y + 316)) || screen_end
EX=$WIN_X EY=$WIN_Y
editorPic="$SCREEN_ARTEFACTS/editor.png"
expect "the editor stands in the selection's place (no \"Colors\" window left)" \
    '! app_windows | grep -q " Colors "'

# ---- "Warm" in the top list, "Cold" in the bottom-right one; the lists show their colours
# The selection showed the library's root, which the tree selects folded: its box unfolds it.
click $((EX + 10)) $((EY + 7))
app_idle
folder_menu 61 35 165
folder_menu 57 21 209
xdotool mousemove --sync $((EX + 600)) $((EY + 200))
lists="$(shot lists)"
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$editorPic" "$lists" $((EX + 230)) $((EY + 20)) 400 40)"
expect "the top list shows Warm's colours ($n pixels)" '[ "$n" -gt 50 ]'
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$editorPic" "$lists" $((EX + 238)) $((EY + 285)) 400 30)"
expect "the bottom-right list shows Cold's colours ($n pixels)" '[ "$n" -gt 50 ]'
# The bottom-left list shows no file yet: its header's caption, longer than the list is wide, goes
# whole onto two lines, its dark ink clear of the list's right edge (a cut caption runs into it).
read -r hx _ hw hh _ <<<"$("$SCREEN_JUDGE" count "$lists" "$EX" $((EY + 250)) 219 60 000000 90)"
expect "the bottom-left list's header shows its caption whole (ink x $hx..$((hx + hw)), $hh px high; the list ends at $((EX + 219)))" \
    '[ "${hh:-0}" -ge 20 ] && [ $((hx + hw)) -le $((EX + 211)) ]'

# ---- "Red", the top list's first row, dragged into the bottom-right list in steps
sx=$((EX + 300)) sy=$((EY + 27)) tx=$((EX + 400)) ty=$((EY + 420))
xdotool mousemove --sync $sx $sy mousedown 1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((sx + (tx - sx) * step / 8)) $((sy + (ty - sy) * step / 8))
    sleep 0.05
done
xdotool mouseup 1
xdotool mousemove --sync $((EX + 600)) $((EY + 200))
dropped="$(shot dropped)"
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$lists" "$dropped" $((EX + 238)) $((EY + 285)) 400 60)"
expect "the dropped colour shows in the bottom-right list ($n pixels)" '[ "$n" -gt 50 ]'

# ---- "Available colors" opens the spectrum beside the editor at the colour clicked last
click $((EX + 300)) $((EY + 27))
open_and_check spectrum click $((EX + 83)) $((EY + 539))
close_by_manager "$WIN_ID"
expect "the spectrum closes and the editor stays" \
    "wait_until $SCREEN_PATIENCE '[ \"\$(app_windows | wc -l)\" -eq 3 ]'"

# ---- Close: both lists changed, so two questions come, each answered Yes; the knot dialog stays
before="$(app_windows)"
click $((EX + 213)) $((EY + 539))
for n in 1 2; do
    if ! line="$(new_window "$before")"; then
        screen_fail "save question $n did not come"
        break
    fi
    shot "question-$n" >/dev/null
    before="$(app_windows)"
    keys Return
done
expect "the editor closes after the answers" \
    "wait_until $SCREEN_PATIENCE '! app_windows | grep -q \"Edit color-tree\"'"
expect "the Warm file has lost Red" '! grep -q "Red" "$warmFile" && grep -q "FF8000 Orange" "$warmFile"'
expect "the Cold file holds Red after Blue" '[ "$(tr -d "\r\357\273\277" <"$coldFile")" = "$(printf "0000FF Blue\nFF0000 Red")" ]'
xdotool windowactivate --sync "$knotDlg" 2>/dev/null
keys alt+F4
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the knot dialog stayed"

# ---- ended and started again: the list files keep the move
app_end "before the restart"
app_start || screen_end
shot restarted >/dev/null
expect "after a restart the Cold file still holds Red" 'grep -q "FF0000 Red" "$coldFile"'
expect "after a restart the Warm file still lacks Red" '! grep -q "Red" "$warmFile"'
app_end "at the end"
screen_end
