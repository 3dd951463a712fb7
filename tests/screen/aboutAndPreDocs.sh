#!/usr/bin/env bash
# The About box and the pre-docs, as a person meets them: the tool bar's About button shows the
# version, "Computer" its lines about the machine and "License Agreement" the licence text in the
# viewer; a doc reached through a new linked doc lists the doc it came from under "Pre-Docs", and
# F2 there shows that pre-doc in the window again.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
docsMenuX=62
aboutX=1000

# Waits for a new window of the program and checks that it is painted with text; sets WIN_ID
# WIN_X WIN_Y WIN_W WIN_H and PIC (the picture).
opened() {
    local name=$1 before=$2 under=${3:-} top=${4:-4} line
    if ! line="$(new_window "$before")"; then
        screen_fail "$name did not open"
        return 1
    fi
    read -r WIN_ID WIN_X WIN_Y WIN_W WIN_H _ <<<"$line"
    PIC="$(shot "$name")"
    check painted "$PIC" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" $under
    check text "$PIC" $((WIN_X + 4)) $((WIN_Y + top)) $((WIN_W - 8)) $((WIN_H - top - 4))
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

before="$(app_windows)"
under="$(shot eula-before)"
click $((aboutX0 + 85)) $((aboutY0 + 243))
if opened licenseAgreement "$before" "$under"; then
    expect "the viewer is the licence's (title: $(app_windows | grep "^$WIN_ID " | cut -d' ' -f7-))" \
        'app_windows | grep "^$WIN_ID " | grep -q "License Agreement"'
    close_by_manager "$WIN_ID"
    wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$WIN_ID "' || screen_fail "the viewer did not close"
fi
click $((aboutX0 + aboutW - 33)) $((aboutY0 + aboutH - 23))
wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "About did not close"

# ---- a linked doc and its pre-doc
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

screen_end
