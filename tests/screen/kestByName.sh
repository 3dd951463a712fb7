#!/usr/bin/env bash
# A Kest filled as the program's help describes it: "Kest 3 (two columns)" from the insert dialog
# (F11), the given values' names and values a = 2 m and b = 3 m in the rows above the script row,
# the script c = a * b in the wide row and the result's name c below it. "Solver / Run" from the
# Kest's own popup writes c's value beside c, and the status bar tells the finish time. A second
# Kest whose script names nothing defined shows the error in the "Scriptlet message" window.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# The status bar's text, from the top of the main window's client area.
statusY=680

# The typing in a cell ends with a click on the empty canvas right of the Kests.
PUT_END_X=900

# "Kest 3 (two columns)" from the insert dialog, where the canvas is clicked at client X Y; sets
# kestL kestT kestW kestH (its ink on the screen) and the picture before it in $before_kest.
insert_kest() {
    local name=$1 atX=$((APP_X + $2)) atY=$((APP_Y + $3)) n
    away
    before_kest="$(shot "$name-before")"
    click "$atX" "$atY"
    open_and_check "$name-insertDialog" keys F11 || return 1
    # The tree's "Kests" node, then the third entry of the list.
    click $((WIN_X + 79)) $((WIN_Y + 91))
    click $((WIN_X + 270)) $((WIN_Y + 63))
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "$name: the insert dialog did not close"
    away
    read -r kestL kestT kestW kestH n <<<"$(changed_in "$before_kest" "$(shot "$name-inserted")" \
        $((atX - 20)) $((atY - 20)) 400 300)"
    expect "$name: the Kest shows where the canvas was clicked (ink $kestL,$kestT ${kestW}x$kestH)" \
        '[ "$n" -gt 300 ] && near "$kestL" "$atX" 12 && near "$kestT" "$atY" 12 && [ "$kestH" -gt 120 ]'
}

# The rows of the fresh Kest below its top edge (the caption bar, rows 0-2 given, the script row,
# rows 4-6 results) and the centres of its two columns right of its left edge. A row grows to the
# text typed into it and moves the rows below: the cells are filled from the bottom up.
rowOffsets=(30 48 66 86 104 123 142)
fill_kest() {
    local name=$1 script=$2 n
    nameX=$((kestL + 30)) valueX=$((kestL + 100))
    put $nameX $((kestT + rowOffsets[4])) c
    put $nameX $((kestT + rowOffsets[3])) "$script"
    put $valueX $((kestT + rowOffsets[1])) "3 m"
    put $nameX $((kestT + rowOffsets[1])) b
    put $valueX $((kestT + rowOffsets[0])) "2 m"
    put $nameX $((kestT + rowOffsets[0])) a
    away
    filled="$(shot "$name-filled")"
    read -r _ filledT _ filledH n <<<"$(changed_in "$before_kest" "$filled" "$kestL" "$kestT" $((kestW + 60)) 200)"
    check text "$filled" "$kestL" "$filledT" "$kestW" "$filledH"
    # c's row: only the rows above it grew, so it lies as far above the Kest's bottom as before.
    cY=$((filledT + filledH - kestH + rowOffsets[4]))
}

# "Solver / Run" from the popup of the Kest's caption.
solver_run() {
    local name=$1 before line x y
    before="$(app_windows)"
    click $((kestL + kestW / 2)) $((kestT + 9)) 3
    line="$(new_window "$before")" || { screen_fail "$name: the Kest's caption opened no popup"; return 1; }
    read -r _ x y _ _ _ <<<"$line"
    check text "$(shot "$name-popup")" "$x" "$y" 150 60
    # "Solver / Run", the popup's fourth entry under the clipboard group and a separator.
    click $((x + 40)) $((y + 88))
}

app_start || screen_end

# ---- c = a * b: the run writes c's value beside c
insert_kest first 150 100 || screen_end
fill_kest first "c = a * b"
solver_run run
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the run left a window open"
away
ran="$(shot ran)"
read -r x y w h n <<<"$(changed_in "$filled" "$ran" $((valueX - 30)) $((cY - 9)) 62 18)"
expect "the run writes c's value beside c (ink $x,$y ${w}x$h, $n pixels)" '[ "$n" -gt 20 ] && [ "$w" -gt 14 ]'
check text "$ran" $((valueX - 30)) $((cY - 9)) 62 18
# Only c's value changes in the Kest: its names, values and script stay.
read -r x y w h n <<<"$(changed_in "$filled" "$ran" "$kestL" "$kestT" "$kestW" $((cY - 10 - kestT)))"
expect "nothing above c's row changes ($n pixels from $x,$y)" '[ "$n" -eq 0 ]'
read -r _ _ _ _ n <<<"$(changed_in "$filled" "$ran" "$APP_X" $((APP_Y + statusY)) 600 16)"
expect "the status bar shows the finish time ($n pixels)" '[ "$n" -gt 50 ]'

# ---- a script that fails shows its error
insert_kest second 500 100 || screen_end
fill_kest second "c = a * zz"
before="$(app_windows)"
solver_run failing
scriptlet_message error "$before" "the failing script"

screen_end
