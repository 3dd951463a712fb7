#!/usr/bin/env bash
# Kests whose scripts call a function of a linked library doc. A first session makes the library
# through the window: F2 on a selected item makes its linked doc, named after the item, and shows
# it; so the doc "def twice(x): return x + x" comes from the first doc, "Notes on twice" from it,
# and "Kests" from that. Then $KEST_CODE_FIXTURE puts three "Kest 3 (two columns)" into the doc
# "Kests" (a = 2 m, the script c = twice(a), the result's name c), since a link run inside a
# script is not typed: the first script links to the code once, the second twice, the third to
# the notes only. "Solver / Run" from the first Kest's popup writes c's value into the Kest and
# the finish time into the status bar, with no message; "Solver / Plain Script" of the second
# shows as many lines as that of the first (the code comes in once); the third fails with the
# program's message in the "Scriptlet message" window. After the doc was saved on the way out and
# the program started again, c's value shows as it was written, and the first Kest runs again as
# it did, though the third's run failed before the save.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"
: "${KEST_CODE_FIXTURE:?}"

# The status bar's text, from the top of the main window's client area.
statusY=680

# The ink of the Kest in the region (client coordinates) of the picture: sets kestL kestT kestW
# kestH.
find_kest() {
    local name=$1 pic=$2 n
    read -r kestL kestT kestW kestH n <<<"$("$SCREEN_JUDGE" inkbox "$pic" $((APP_X + $3)) $((APP_Y + $4)) "$5" "$6")"
    expect "$name: the Kest shows (ink $kestL,$kestT ${kestW}x$kestH)" '[ "${n:-0}" -gt 300 ] && [ "${kestH:-0}" -gt 100 ]'
}
# The fixture's places: two Kests side by side below the tool bar, the third below the first.
where_first() { find_kest "$1" "$2" 10 40 400 196; }
where_second() { find_kest "$1" "$2" 440 40 540 196; }
where_third() { find_kest "$1" "$2" 10 237 400 223; }

# An entry of "Solver" from the popup of the Kest's caption: "Run" (88 below the popup's top) or
# "Plain Script" (131), the popup's entries under the clipboard group and a separator.
solver() {
    local name=$1 below=$2 before line x y
    before="$(app_windows)"
    click $((kestL + kestW / 2)) $((kestT + 9)) 3
    line="$(new_window "$before")" || { screen_fail "$name: the Kest's caption opened no popup"; return 1; }
    read -r _ x y _ _ _ <<<"$line"
    check text "$(shot "$name-popup")" "$x" "$y" 150 60
    click $((x + 40)) $((y + below))
}

# The runs of text lines in the window's picture: bands of rows that hold ink.
text_lines() {
    "$SCREEN_JUDGE" runs "$1" $(($2 + 4)) $(($3 + 4)) $(($4 - 8)) $(($5 - 8)) |
        awk '{ if (NR == 1 || $1 != last + 1) ++bands; last = $1 } END { print bands + 0 }'
}

# "Solver / Plain Script" of the Kest: sets LINES to the viewer's text lines.
plain_script_lines() {
    local name=$1 before line id x y w h
    LINES=0
    before="$(app_windows)"
    solver "$name" 131 || return 1
    line="$(new_window "$before")" || { screen_fail "$name: \"Plain Script\" showed no viewer"; return 1; }
    read -r id x y w h _ <<<"$line"
    expect "$name: the viewer is the plain script's ($line)" 'grep -q "Plain Script" <<<"$line"'
    LINES=$(text_lines "$(shot "$name-viewer")" "$x" "$y" "$w" "$h")
    keys alt+F4
    wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$id "' || screen_fail "$name: the viewer did not close"
    away
}

# "Solver / Run" of the Kest, which ends without a message: the Kest's c changes and the status
# bar shows the finish time.
run_without_message() {
    local name=$1 before after n
    ran=""
    before="$(shot "$name-before")"
    solver "$name" 88 || return 1
    app_idle
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' ||
        screen_fail "$name: the run left a window open ($(app_windows | cut -d' ' -f7- | tr '\n' ';'))"
    away
    ran="$(shot "$name-ran")"
    read -r _ _ _ _ n <<<"$(changed_in "$before" "$ran" "$APP_X" $((APP_Y + statusY)) 600 16)"
    expect "$name: the status bar shows the finish time ($n pixels)" '[ "${n:-0}" -gt 50 ]'
}

# An item of the text at the top left, selected, and F2: its new linked doc shows.
linked_doc() {
    local before after n
    type_item 300 200 "$1"
    click $((APP_X + 310)) $((APP_Y + 200))
    before="$(shot "$2-item")"
    keys F2
    app_idle
    after="$(shot "$2-linked")"
    read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$before" "$after" "$APP_X" $((APP_Y + 32)) 1000 470)"
    expect "F2 on \"$1\" shows its new linked doc ($n pixels changed)" '[ "${n:-0}" -gt 10 ]'
}

# ---- a first session makes the library; the fixture puts the Kests in
app_start || screen_end
linked_doc "def twice(x): return x + x" code
linked_doc "Notes on twice" notes
linked_doc "Kests" kests
type_item 700 420 "Results"
app_end first
doc="$(doc_file)"
expect "the docs were saved ($doc)" '[ -n "$doc" ] && [ -s "$doc" ]'
"$KEST_CODE_FIXTURE" "$(dirname "$doc")" || screen_fail "the fixture could not put the Kests in"

# ---- the first Kest: its script calls twice() of the linked code, and c gets its value
app_start || screen_end
away
shown="$(shot kests)"
where_first first "$shown"
firstBox="$kestL $kestT $kestW $kestH"
run_without_message first
read -r x y w h n <<<"$(changed_in "$shown" "$ran" $firstBox)"
expect "the run writes c's value into the first Kest (ink $x,$y ${w}x$h, $n pixels)" '[ "${n:-0}" -gt 20 ]'
firstRan="$ran"

# ---- the plain scripts: two links to the same doc bring its code in once
plain_script_lines "first-plain"
once=$LINES
where_second second "$shown"
plain_script_lines "second-plain"
expect "the script linking twice shows as many lines as the one linking once ($LINES and $once)" \
    '[ "$once" -ge 2 ] && [ "$LINES" -eq "$once" ]'

# ---- the third Kest links to notes: nothing comes in, and twice() is not defined
where_third third "$shown"
before="$(app_windows)"
solver third 88
scriptlet_message third-error "$before" "the script linking to notes"
away
app_end "after the runs"

# ---- started again: c's value as it was written
app_start || screen_end
away
again="$(shot restarted)"
read -r _ _ _ _ n <<<"$(changed_in "$firstRan" "$again" $firstBox)"
expect "after the restart the first Kest shows c's value as written ($n pixels differ)" '[ "${n:-1}" -eq 0 ]'

# ---- the first Kest runs again after the restart, the failing run before the save
# notwithstanding: the linked code comes in afresh, and c is written as before
where_first first-again "$again"
run_without_message first-again
read -r _ _ _ _ n <<<"$(changed_in "$firstRan" "$ran" $firstBox)"
expect "after the restart the first Kest's run writes c's value as before ($n pixels differ)" '[ "${n:-1}" -eq 0 ]'

screen_end
