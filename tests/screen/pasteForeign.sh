#!/usr/bin/env bash
# What another program copied (the screen judge offers it at the clipboard), pasted onto the
# canvas where it was clicked: Ctrl+V on the empty doc, then "Paste" from the canvas's menu. A PNG
# and an SVG show their pictures, a URI list an item of its link, RTF its words in their styles
# (the bold word's ink heavier than the plain one's, the italic word slanting, the red word red,
# the linked word followed by its link, which a click follows), MathML a fraction, and HTML offered with
# its plain text (as a browser copies) the plain text. After the program was ended and started
# again they show as before, and the link still follows.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

art="$SCREEN_ARTEFACTS"
# A 120 x 80 red PNG, written without any picture library.
python3 - "$art/red.png" <<'PY'
import struct, sys, zlib
w, h = 120, 80
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
rows = b"".join(b"\0" + b"\xff\x00\x00" * w for _ in range(h))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
printf '%s' '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"><rect width="100" height="50" fill="#0000ff"/></svg>' >"$art/blue.svg"
printf '%s\r\n' 'https://example.org/trevix-paste' >"$art/links.uri"
# The same letters in each style, so that their ink compares: plain, bold, red, italic, a link.
printf '%s' '{\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red255\green0\blue0;}\f0\fs40 HH {\b HH} {\cf1 HH} {\i II} {\field{\*\fldinst HYPERLINK "https://example.org/rtf-link"}{\fldrslt HH}}}' >"$art/styled.rtf"
printf '%s' '<p>from <b>the</b> page</p>' >"$art/page.html"
printf '%s' 'from the page' >"$art/page.txt"
printf '%s' '<math xmlns="http://www.w3.org/1998/Math/MathML"><mfrac><mi>a</mi><mi>b</mi></mfrac></math>' >"$art/frac.mml"

stand_in_launcher

offer() { "$SCREEN_JUDGE" offer 300 "$@" || screen_fail "the judge could not take the clipboard"; }
# "Paste" from the menu of the empty canvas at X Y (screen coordinates): its first entry.
menu_paste() {
    local before line mx my
    before="$(app_windows)"
    click "$1" "$2" 3
    if line="$(new_window "$before")"; then
        read -r _ mx my _ <<<"$line"
        click $((mx + 30)) $((my + 12))
        menu_closed
    else
        screen_fail "no menu on the empty canvas at $1 $2"
    fi
    away
    # The paste has read the clipboard before the next offer takes it.
    app_idle
}
# The pasted things' places (screen coordinates, once the window is known).
places() {
    pngX=$((APP_X + 80)) pngY=$((APP_Y + 90))
    svgX=$((APP_X + 420)) svgY=$((APP_Y + 90))
    uriX=$((APP_X + 80)) uriY=$((APP_Y + 280))
    rtfX=$((APP_X + 420)) rtfY=$((APP_Y + 280))
    mmlX=$((APP_X + 780)) mmlY=$((APP_Y + 280))
    htmlX=$((APP_X + 80)) htmlY=$((APP_Y + 380))
}
# The words of the RTF's line in the picture, left to right: "LEFT WIDTH" each, from the columns
# that hold ink (a gap of more than 5 columns parts two words).
rtf_words() {
    "$SCREEN_JUDGE" runs "$1" $((rtfX - 10)) $((rtfY - 10)) 350 60 | awk '
        { for (i = 2; i <= NF; ++i) {
              split($i, r, ":")
              for (c = r[1] + 0; c < r[1] + r[2]; ++c) ink[c] = 1
              if (lo == "" || r[1] + 0 < lo) lo = r[1] + 0
              if (r[1] + r[2] > hi) hi = r[1] + r[2]
          } }
        END {
            left = ""
            for (c = lo; c < hi; ++c) {
                if (!(c in ink)) continue
                if (left == "" || c - last > 6) { if (left != "") print left, last - left + 1; left = c }
                last = c
            }
            if (left != "") print left, last - left + 1
        }'
}
# The dark pixels of a word (LEFT WIDTH) of the RTF's line.
dark_in() { "$SCREEN_JUDGE" count "$1" "$2" $((rtfY - 10)) "$3" 60 000000 110 | cut -d' ' -f5; }
# How far right the top row of a word's first stroke starts of its bottom row's.
slant_of() {
    "$SCREEN_JUDGE" runs "$1" "$2" $((rtfY - 10)) "$3" 60 | awk '
        { split($2, r, ":"); if (first == "") first = r[1]; lastStart = r[1] }
        END { print first - lastStart }'
}
# What shows at each place in the picture: sets the results of the checks for the label.
judge() {
    local pic=$1 label=$2
    read -r rx ry rw rh rn <<<"$("$SCREEN_JUDGE" count "$pic" $((pngX - 10)) $((pngY - 10)) 260 180 ff0000 40)"
    expect "$label: the PNG's red picture at the click ($rx,$ry ${rw}x$rh, $rn pixels)" \
        '[ "${rn:-0}" -gt 3000 ] && near "$rx" $pngX 12 && near "$ry" $pngY 12 && [ "$rw" -gt 80 ]'
    read -r bx by bw bh bn <<<"$("$SCREEN_JUDGE" count "$pic" $((svgX - 10)) $((svgY - 10)) 260 180 0000ff 40)"
    expect "$label: the SVG's blue picture at the click ($bx,$by ${bw}x$bh, $bn pixels)" \
        '[ "${bn:-0}" -gt 2000 ] && near "$bx" $svgX 12 && near "$by" $svgY 12 && [ "$bw" -gt 60 ]'
    read -r ux uy uw uh un <<<"$("$SCREEN_JUDGE" inkbox "$pic" $((uriX - 10)) $((uriY - 10)) 320 60)"
    expect "$label: the link's item at the click ($ux,$uy ${uw}x$uh)" \
        '[ "${un:-0}" -gt 40 ] && near "$ux" $uriX 16 && [ "$uw" -gt 120 ]'
    check text "$pic" $((uriX - 6)) $((uriY - 8)) 320 40
    read -r tx ty tw th tn <<<"$("$SCREEN_JUDGE" inkbox "$pic" $((rtfX - 10)) $((rtfY - 10)) 330 60)"
    expect "$label: the RTF's words at the click ($tx,$ty ${tw}x$th)" \
        '[ "${tn:-0}" -gt 60 ] && near "$tx" $rtfX 16 && [ "$tw" -gt 150 ]'
    check text "$pic" $((rtfX - 6)) $((rtfY - 8)) 330 40
    mapfile -t words < <(rtf_words "$pic")
    expect "$label: the RTF's five words ($(printf '%s; ' "${words[@]}"))" '[ "${#words[@]}" -eq 5 ]'
    if [ "${#words[@]}" -eq 5 ]; then
        local plain bold red italic link plainDark boldDark redN slant
        read -r -a plain <<<"${words[0]}"; read -r -a bold <<<"${words[1]}"; read -r -a red <<<"${words[2]}"
        read -r -a italic <<<"${words[3]}"; read -r -a link <<<"${words[4]}"
        plainDark=$(dark_in "$pic" "${plain[@]}") boldDark=$(dark_in "$pic" "${bold[@]}")
        expect "$label: the bold run's ink is heavier than the plain one's ($boldDark against $plainDark pixels)" \
            '[ "${boldDark:-0}" -gt $((plainDark * 5 / 4)) ]'
        read -r _ _ _ _ redN <<<"$("$SCREEN_JUDGE" count "$pic" "${red[0]}" $((rtfY - 10)) "${red[1]}" 60 ff0000 70)"
        expect "$label: the RTF's red run shows in red ($redN pixels)" '[ "${redN:-0}" -gt 40 ]'
        slant=$(slant_of "$pic" "${italic[@]}")
        expect "$label: the italic run slants (its top starts ${slant:-?} columns right of its foot)" '[ "${slant:-0}" -ge 2 ]'
        # The linked run is followed by its link, drawn as the link's grey square.
        read -r linkX linkY linkW linkH linkN <<<"$("$SCREEN_JUDGE" count "$pic" "${link[0]}" $((rtfY - 10)) $((link[1] + 4)) 60 d2d2d2 8)"
        expect "$label: the linked run shows its link ($linkN pixels of the link's square at $linkX,$linkY)" \
            '[ "${linkN:-0}" -ge 16 ] && [ "$linkX" -gt $((link[0] + link[1] / 2)) ]'
    fi
    read -r mx my mw mh mn <<<"$("$SCREEN_JUDGE" inkbox "$pic" $((mmlX - 10)) $((mmlY - 10)) 120 120)"
    bar="$("$SCREEN_JUDGE" runs "$pic" "${mx:-0}" "${my:-0}" "${mw:-1}" "${mh:-1}" |
        awk -v top="${my:-0}" -v h="${mh:-0}" -v w="${mw:-0}" '{ for (i = 2; i <= NF; ++i) { split($i, r, ":"); if (r[2] >= w - 1 && $1 > top + 2 && $1 < top + h - 3) print $1 } }' | head -1)"
    expect "$label: the MathML's fraction at the click ($mx,$my ${mw}x$mh, bar at ${bar:-none})" \
        '[ "${mn:-0}" -gt 20 ] && near "$mx" $mmlX 20 && [ -n "$bar" ]'
    read -r hx hy hw hh hn <<<"$("$SCREEN_JUDGE" inkbox "$pic" $((htmlX - 10)) $((htmlY - 10)) 320 60)"
    expect "$label: the HTML's plain text at the click ($hx,$hy ${hw}x$hh)" \
        '[ "${hn:-0}" -gt 40 ] && near "$hx" $htmlX 16 && [ "$hw" -gt 60 ]'
    check text "$pic" $((htmlX - 6)) $((htmlY - 8)) 320 40
}
# A click on the RTF's link has the launcher open its target.
follow_link() {
    local label=$1
    [ "${linkN:-0}" -gt 0 ] || { screen_fail "$label: no link to click"; return; }
    rm -f "$launched"
    click $((linkX + linkW / 2)) $((linkY + linkH / 2))
    wait_until $SCREEN_PATIENCE '[ -s "$launched" ]' || screen_fail "$label: the link's click asked no launcher"
    expect "$label: the launcher opens the link's target ($(cat "$launched" 2>/dev/null))" \
        'grep -qx "https://example.org/rtf-link" "$launched"'
    away
}

app_start || screen_end
places
# ---- Ctrl+V on the empty doc puts the picture where the canvas was clicked
offer image/png "$art/red.png"
click $pngX $pngY
keys ctrl+v
away
app_idle
# ---- the canvas's "Paste" for each other format
offer image/svg+xml "$art/blue.svg"
menu_paste $svgX $svgY
offer text/uri-list "$art/links.uri"
menu_paste $uriX $uriY
offer text/rtf "$art/styled.rtf"
menu_paste $rtfX $rtfY
offer application/mathml-presentation+xml "$art/frac.mml"
menu_paste $mmlX $mmlY
offer text/html "$art/page.html" text/plain "$art/page.txt" UTF8_STRING "$art/page.txt" "text/plain;charset=utf-8" "$art/page.txt"
menu_paste $htmlX $htmlY
judge "$(shot pasted)" "pasted"
follow_link "pasted"
app_end "after the pastes"
doc="$(doc_file)"
expect "the saved doc keeps the link's target" \
    '[ -n "$doc" ] && { grep -q "trevix-paste" "$doc" || grep -qa "$(printf "t\0r\0e\0v\0i\0x\0-\0p\0a\0s\0t\0e")" "$doc"; }'

# ---- started again: everything shows as it was pasted
app_start || screen_end
places
judge "$(shot restarted)" "after a restart"
follow_link "after a restart"
screen_end
