#!/usr/bin/env bash
# The About box and the pre-docs, as a person meets them: the tool bar's About button shows the
# version, "Computer" its lines about the machine and "License Agreement" the licence text in the
# viewer; a doc reached through a new linked doc lists the doc it came from under "Pre-Docs", and
# F2 there shows that pre-doc in the window again. "All Docs" opens a doc with Return and with a
# double click on its row.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
docsMenuX=62
aboutX=1000

# Waits for a new window of the program and checks that it is painted with text (judged from TOP
# pixels below its top, HEIGHT pixels high; by default down to 4 pixels above its bottom); sets
# WIN_ID WIN_X WIN_Y WIN_W WIN_H (where it stands once the program has handled its showing: the
# clicks on its buttons go there) and PIC (the picture).
# Usage: opened NAME BEFORE [UNDER [TOP [HEIGHT]]]
opened() {
    local name=$1 before=$2 under=${3:-} top=${4:-4} height=${5:-} line
    if ! line="$(new_window "$before")"; then
        screen_fail "$name did not open"
        return 1
    fi
    settled_window "$line"
    read -r WIN_ID WIN_X WIN_Y WIN_W WIN_H _ <<<"$line"
    PIC="$(shot "$name")"
    check painted "$PIC" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" $under
    check text "$PIC" $((WIN_X + 4)) $((WIN_Y + top)) $((WIN_W - 8)) "${height:-$((WIN_H - top - 4))}"
}

app_start || screen_end
startPic="$(shot start)"

# ---- About: version, Computer, License Agreement
before="$(app_windows)"
click $((APP_X + aboutX)) $((APP_Y + barY))
# The text is judged below the logo, which spans the box's width.
opened about "$before" "$startPic" 80 || screen_end
aboutId=$WIN_ID aboutX0=$WIN_X aboutY0=$WIN_Y aboutW=$WIN_W aboutH=$WIN_H
# The version line stands under the logo.
check text "$PIC" $((WIN_X + 8)) $((WIN_Y + 90)) 200 30

before="$(app_windows)"
click $((aboutX0 + 84)) $((aboutY0 + 186))
# Over the About box's own grey the dialog is judged without the picture beneath.
if opened computer "$before"; then
    # Free memory, screen resolution, (a printer when one is set up,) ICU: at least three lines.
    read -r _ _ _ inkH _ <<<"$("$SCREEN_JUDGE" inkbox "$PIC" $((WIN_X + 8)) $((WIN_Y + 20)) $((WIN_W - 16)) $((WIN_H - 70)))"
    expect "the computer dialog shows its lines (ink ${inkH} pixels high)" '[ "${inkH:-0}" -ge 30 ]'
    click $((WIN_X + WIN_W - 33)) $((WIN_Y + WIN_H - 23))
    wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$WIN_ID "' || screen_fail "Computer did not close"
fi

# The licence: its text wrapped to the window, a "Close" button under it at the bottom right.
# Opened three times, it is closed by the window manager, by Escape and by "Close"; the About box
# stays open behind it.
under="$(shot eula-before)"
for closer in manager escape button; do
    before="$(app_windows)"
    click $((aboutX0 + 85)) $((aboutY0 + 243))
    WIN_ID=
    # Wrapped, the paragraphs put ink in every column, and the button row's upper edge runs through
    # the window's width: the glyphs are judged in the title line at the top (the rows of the
    # wrapped text are counted below).
    if ! opened "licenseAgreement-$closer" "$before" "$under" 4 20; then
        [ -n "${WIN_ID:-}" ] && close_by_manager "$WIN_ID"
        break
    fi
    expect "the viewer is the licence's (title: $(app_windows | grep "^$WIN_ID " | cut -d' ' -f7-))" \
        'app_windows | grep "^$WIN_ID " | grep -q "License Agreement"'
    if [ $closer = manager ]; then
        # Seven paragraphs, the longest of 184 characters: wrapped, they take more than seven rows
        # of ink above the button's row.
        bands=$("$SCREEN_JUDGE" runs "$PIC" $((WIN_X + 6)) $((WIN_Y + 4)) $((WIN_W - 30)) $((WIN_H - 52)) |
            awk 'NR == 1 || $1 != last + 1 { n++ } { last = $1 } END { print n + 0 }')
        expect "the licence's lines are wrapped ($bands rows of text)" '[ "$bands" -gt 7 ]'
        close_by_manager "$WIN_ID"
    elif [ $closer = escape ]; then
        xdotool windowactivate "$WIN_ID" 2>/dev/null
        wait_active "$WIN_ID" "the viewer"
        keys Escape
    else
        click $((WIN_X + WIN_W - 30)) $((WIN_Y + WIN_H - 18))
    fi
    wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$WIN_ID "' || screen_fail "the viewer did not close ($closer)"
    expect "the About box stays open under the viewer ($closer)" 'app_windows | grep -q "^$aboutId "'
done
click $((aboutX0 + aboutW - 33)) $((aboutY0 + aboutH - 23))
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "About did not close"

# ---- a linked doc and its pre-doc
wait_active "$APP_WIN" "the main window after About"
click $((APP_X + 300)) $((APP_Y + 200))
keys Insert
typed "Start"
# A click beside it ends the typing; a click on it selects the item, and F2 makes and shows its
# linked doc.
click $((APP_X + 700)) $((APP_Y + 400))
click $((APP_X + 310)) $((APP_Y + 200))
firstDoc="$(shot first-doc)"
keys F2
linkedDoc="$(shot linked-doc)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$firstDoc" "$linkedDoc" "$APP_X" $((APP_Y + 32)) 1000 470)"
expect "F2 on the item shows its new linked doc (changed ink $n)" '[ "$n" -gt 10 ]'

before="$(app_windows)"
click $((APP_X + docsMenuX)) $((APP_Y + barY))
opened docsMenu "$before" "$linkedDoc" || screen_end
before="$(app_windows)"
click $((WIN_X + 30)) $((WIN_Y + 121))
opened preDocs "$before" "$PIC" || screen_end
expect "the pre-docs window has its title" 'app_windows | grep "^$WIN_ID " | grep -q "Pre-Docs"'
# The first row is the pre-doc: a click selects it (and gives the window the keys), F2 goes there.
click $((WIN_X + WIN_W / 2)) $((WIN_Y + 52))
selected="$(shot preDocs-selected)"
keys F2
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "F2 did not close the pre-docs window"
back="$(shot pre-doc-shown)"
read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$firstDoc" "$back" "$APP_X" $((APP_Y + 32)) 1000 470)"
read -r _ _ _ _ m <<<"$("$SCREEN_JUDGE" changed "$linkedDoc" "$back" "$APP_X" $((APP_Y + 32)) 1000 470)"
expect "the window shows the pre-doc again (ink changed against it $n, against the linked doc $m)" \
    '[ "$m" -gt 10 ] && [ "$n" -lt "$m" ]'

# ---- "All Docs" lists the two docs, the one shown on top: a click on the lower row and Return
# open the other, and in the library opened again a double click on the lower row opens the first.
# Opens "All Docs" from the docs menu; sets ROW2_Y, the middle of the second row (the rows are
# found by the top row's navy band at the list's right end, where no label reaches).
open_library() {
    local before
    before="$(app_windows)"
    click $((APP_X + docsMenuX)) $((APP_Y + barY))
    opened "docsMenu-$1" "$before" || return 1
    before="$(app_windows)"
    click $((WIN_X + 30)) $((WIN_Y + 10))
    opened "allDocs-$1" "$before" || return 1
    expect "the window is the doc library ($(app_windows | grep "^$WIN_ID " | cut -d' ' -f7-))" \
        'app_windows | grep "^$WIN_ID " | grep -q "Doc Library"'
    lit_row "$PIC" "$WIN_X" "$WIN_Y" "$WIN_W"
    expect "the library lights its top row (navy from $ROW_TOP to $ROW_BOTTOM)" \
        '[ $ROW_TOP -gt 0 ] && [ $((ROW_BOTTOM - ROW_TOP)) -ge 8 ]'
    ROW2_Y=$((ROW_BOTTOM + (ROW_BOTTOM - ROW_TOP) / 2 + 1))
}
# Shows DOC: the library has closed and the canvas holds DOC's picture, not OTHER's.
shows_doc() {
    local what=$1 doc=$2 other=$3 pic n m
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || { screen_fail "$what did not close the library"; return 1; }
    pic="$(shot "$what")"
    read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$doc" "$pic" "$APP_X" $((APP_Y + 32)) 1000 470)"
    read -r _ _ _ _ m <<<"$("$SCREEN_JUDGE" changed "$other" "$pic" "$APP_X" $((APP_Y + 32)) 1000 470)"
    expect "$what shows the doc of the row (ink changed against it $n, against the other $m)" '[ "$m" -gt 10 ] && [ "$n" -lt "$m" ]'
}
if open_library return; then
    click $((WIN_X + WIN_W / 2)) $ROW2_Y
    keys Return
    shows_doc return-linked-doc "$linkedDoc" "$firstDoc"
fi
if open_library dclick; then
    dclick $((WIN_X + WIN_W / 2)) $ROW2_Y
    shows_doc dclick-first-doc "$firstDoc" "$linkedDoc"
fi

# E and A on the canvas open "Pre-Docs" and the "Doc Library"; Escape closes each as it opened.
window_of "Pre-Docs (E)" keys e && escape_closes "Pre-Docs (E)"
window_of "the doc library (A)" keys a && escape_closes "the doc library (A)"

screen_end
