#!/usr/bin/env bash
# The docs menu, the canvas keys, the links bar and the symbol button as a person meets them: on a
# second doc B "Become Term-Doc"; "Top-Doc" shows the first doc, "Term-Doc" shows B again, and so
# does T on the empty canvas of the first doc; the item of the first doc, copied, pastes its link
# into the links bar ("Paste Link" from the bar's menu), whose card a click follows to B. "Insert
# Text-Item" from the canvas's menu takes typing at once; "Sy" opens the symbol dialog and the
# symbol chosen there lands in the text typed. After a restart "Term-Doc" and T still show B and
# the card is still in the bar.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
docsMenuX=62
# Rows of the docs menu from its top.
topDocY=42 termDocY=64 becomeTermDocY=86
# Rows of the links bar's menu on the empty bar and of the canvas's menu; the symbol button.
pasteLinkY=86 insertTextItemY=32 symbolX=878 itemCopyY=33
# The symbol dialog's "Other", and in the character map the "§" and "Apply".
otherX=239 sectionX=161 sectionY=250 applyX=49 applyY=426

# The canvas of the window (below the tool bar, above the links bar).
canvas() { echo "$APP_X $((APP_Y + 40)) 1000 400"; }

# A click with BUTTON at X Y (screen coordinates) opens a menu, whose entry at ENTRY_Y (from the
# menu's top) is chosen; the picture NAME shows the menu.
# Usage: menu_entry NAME X Y BUTTON ENTRY_Y
menu_entry() {
    open_menu "$1" "$2" "$3" "$4" || return 1
    click $((MENU_X + 30)) $((MENU_Y + $5))
    wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$MENU_ID "' || screen_fail "the menu stayed open ($1)"
    app_idle
}

# Chooses the entry at Y of the docs menu.
docs_entry() { menu_entry "docsMenu-$1" $((APP_X + docsMenuX)) $((APP_Y + barY)) 1 "$2"; }

# The canvas shows the doc of picture DOC, not of OTHER.
shows() {
    local what=$1 doc=$2 other=$3 pic n m
    away
    pic="$(shot "$what")"
    read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$doc" "$pic" $(canvas))"
    read -r _ _ _ _ m <<<"$("$SCREEN_JUDGE" changed "$other" "$pic" $(canvas))"
    expect "$what (ink changed against it $n, against the other $m)" '[ "$m" -gt 10 ] && [ "$n" -lt "$m" ]'
}

app_start || screen_end
linksY=$((APP_H - 36))

# ---- the first doc holds "Alpha"; F2 on it makes and shows its linked doc B, which gets "Bravo"
type_item 300 200 "Alpha"
click $((APP_X + 310)) $((APP_Y + 200))
docA="$(shot doc-a)"
keys F2
app_idle
type_item 300 260 "Bravo"
docB="$(shot doc-b)"
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$docA" "$docB" $(canvas))"
expect "F2 shows the new linked doc B (ink changed $n)" '[ "$n" -gt 10 ]'

docs_entry become-term-doc $becomeTermDocY
docs_entry top-doc $topDocY
shows "Top-Doc shows the first doc" "$docA" "$docB"
docs_entry term-doc $termDocY
shows "Term-Doc shows B again" "$docB" "$docA"
docs_entry top-doc-again $topDocY
click $((APP_X + 700)) $((APP_Y + 380))
keys t
shows "T on the empty canvas shows B" "$docB" "$docA"

# ---- the links bar: the item of the first doc, copied from its menu, pastes its link
docs_entry top-doc-for-links $topDocY
menu_entry item-menu $((APP_X + 310)) $((APP_Y + 205)) 3 $itemCopyY
emptyBar="$(shot links-bar-empty)"
menu_entry links-menu $((APP_X + 500)) $((APP_Y + linksY)) 3 $pasteLinkY
away
withCard="$(shot links-bar-card)"
read -r cx cy cw ch n <<<"$("$SCREEN_JUDGE" changed "$emptyBar" "$withCard" "$APP_X" $((APP_Y + linksY - 10)) 1000 20)"
expect "the links bar shows the pasted link's card (ink $cx,$cy ${cw}x$ch, $n pixels)" '[ "${n:-0}" -gt 10 ]'
click $((cx + cw / 2)) $((cy + ch / 2))
shows "a click on the card follows its link to B" "$docB" "$docA"

# ---- "Insert Text-Item" from the canvas's menu takes typing at once; "Sy" puts a symbol into it
beforeText="$(shot before-text-item)"
menu_entry canvas-menu $((APP_X + 300)) $((APP_Y + 330)) 3 $insertTextItemY
typed "Charlie"
away
typedPic="$(shot text-item-typed)"
read -r tx ty tw th n <<<"$("$SCREEN_JUDGE" changed "$beforeText" "$typedPic" $(canvas))"
expect "the typing lands in the new item at the menu's point (ink $tx,$ty ${tw}x$th, $n pixels)" \
    '[ "${n:-0}" -gt 30 ] && near "$ty" $((APP_Y + 330)) 25'
# "Sy" while the text is typed: the symbol dialog, its "Other" the character map, where "§" and
# "Apply" choose the symbol; it follows the typed text, reaching beyond its end.
if open_and_check symbols click $((APP_X + symbolX)) $((APP_Y + barY)); then
    expect "the symbol dialog has its caption" 'app_windows | grep "^$WIN_ID " | grep -q "Symbols"'
    symbolsId=$WIN_ID
    if open_and_check charMap click $((WIN_X + otherX)) $((WIN_Y + WIN_H - 18)); then
        click $((WIN_X + sectionX)) $((WIN_Y + sectionY))
        click $((WIN_X + applyX)) $((WIN_Y + applyY))
    fi
    wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$symbolsId "' || screen_fail "the symbol dialog stayed open"
fi
away
withSymbol="$(shot symbol-in-text)"
read -r sx sy sw sh n <<<"$("$SCREEN_JUDGE" changed "$typedPic" "$withSymbol" $(canvas))"
expect "the chosen symbol lands after the typed text (ink $sx,$sy ${sw}x$sh, $n pixels; text $tx,$ty ${tw}x$th)" \
    '[ "${n:-0}" -gt 5 ] && [ $((sx + sw)) -gt $((tx + tw + 3)) ] && near "$sy" "$ty" 12'

# ---- after a restart the library still names B as its Term-Doc, and the first doc keeps its card
click $((APP_X + 700)) $((APP_Y + 380))
away
docB2="$(shot doc-b-done)"
app_end first
app_start || screen_end
docs_entry top-doc-restarted $topDocY
shows "after the restart Top-Doc shows the first doc" "$docA" "$docB2"
cardAgain="$(shot links-bar-restarted)"
read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$emptyBar" "$cardAgain" "$APP_X" $((APP_Y + linksY - 10)) 1000 20)"
expect "after the restart the links bar still shows the card ($n pixels)" '[ "${n:-0}" -gt 10 ]'
docs_entry term-doc-restarted $termDocY
shows "after the restart Term-Doc shows B" "$docB2" "$docA"
docs_entry top-doc-restarted-again $topDocY
click $((APP_X + 700)) $((APP_Y + 380))
keys t
shows "after the restart T on the empty canvas shows B" "$docB2" "$docA"

screen_end
