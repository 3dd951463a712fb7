#!/usr/bin/env bash
# What another program copied, pasted with Ctrl+V into a text being typed: RTF keeps its
# paragraphs as lines; HTML, which the program never reads, pastes the plain text it comes with,
# and alone pastes nothing; MathML becomes a formula drawn in the text, taller than its line.
# The other program is the screen judge, which offers the data at the clipboard.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

text_ink() { "$SCREEN_JUDGE" changed "$empty" "$1" $((APP_X + 150)) $((APP_Y + 60)) 700 300; }
# Offers the files as the targets (pairs of target and file) and pastes.
paste_offered() {
    "$SCREEN_JUDGE" offer 300 "$@" || screen_fail "the judge could not take the clipboard"
    keys ctrl+v
    app_idle
}

app_start || screen_end
empty="$(shot empty)"
click $((APP_X + 200)) $((APP_Y + 100))
keys Insert
typed "Text"
typedPic="$(shot typed)"
read -r tx ty tw th n <<<"$(text_ink "$typedPic")"
expect "the typed text shows ($tx,$ty ${tw}x$th)" '[ "${n:-0}" -gt 20 ]'

# ---- RTF: two paragraphs, two lines
rtf="$SCREEN_ARTEFACTS/offered.rtf"
printf '%s' '{\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 plain {\b BOLD}\par second line}' >"$rtf"
paste_offered text/rtf "$rtf"
rtfPic="$(shot rtf-pasted)"
read -r x y w h n <<<"$(text_ink "$rtfPic")"
expect "the RTF pastes as two lines ($x,$y ${w}x$h against ${tw}x$th)" '[ "${h:-0}" -gt $((th * 3 / 2)) ] && [ "$w" -gt "$tw" ]'
check text "$rtfPic" "$x" "$y" "$w" "$h"

# ---- HTML with its plain text: the plain text; HTML alone: nothing
keys Return
html="$SCREEN_ARTEFACTS/offered.html" plain="$SCREEN_ARTEFACTS/offered.txt"
printf '%s' '<p>from <b>the</b> page</p>' >"$html"
printf '%s' 'from the page' >"$plain"
paste_offered text/html "$html" UTF8_STRING "$plain" "text/plain;charset=utf-8" "$plain"
htmlPic="$(shot html-pasted)"
read -r x2 y2 w2 h2 n2 <<<"$(text_ink "$htmlPic")"
expect "the HTML's plain text pastes on a third line (${w2}x$h2 against ${w}x$h)" '[ "${h2:-0}" -gt $((h + th / 2)) ]'
paste_offered text/html "$html"
read -r _ _ _ _ n3 <<<"$("$SCREEN_JUDGE" changed "$htmlPic" "$(shot html-only)" $((APP_X + 150)) $((APP_Y + 60)) 700 300)"
expect "HTML alone pastes nothing ($n3 pixels changed)" '[ "${n3:-0}" -lt 5 ]'

# ---- MathML: a fraction drawn in the text, taller than a line
keys Return
mathml="$SCREEN_ARTEFACTS/offered.mml"
printf '%s' '<math xmlns="http://www.w3.org/1998/Math/MathML"><mfrac><mi>a</mi><mi>b</mi></mfrac></math>' >"$mathml"
before="$(shot before-mathml)"
paste_offered application/mathml-presentation+xml "$mathml"
mathPic="$(shot mathml-pasted)"
# The formula's ink on the new line, left of the text box's corner mark.
read -r mx my mw mh mn <<<"$("$SCREEN_JUDGE" inkbox "$mathPic" "$x2" $((y2 + h2)) 40 40)"
# A fraction: its bar, as wide as the ink, has ink above and below it.
bar="$("$SCREEN_JUDGE" runs "$mathPic" "$mx" "$my" "$mw" "$mh" |
    awk -v top="$my" -v h="$mh" -v w="$mw" '{ for (i = 2; i <= NF; ++i) { split($i, r, ":"); if (r[2] >= w - 1 && $1 > top + 2 && $1 < top + h - 3) print $1 } }' | head -1)"
expect "the MathML pastes as a fraction drawn in the text ($mx,$my ${mw}x$mh, $mn pixels, bar at ${bar:-none})" \
    '[ "${mn:-0}" -gt 20 ] && [ -n "$bar" ]'

screen_end
