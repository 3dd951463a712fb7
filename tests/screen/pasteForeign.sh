#!/usr/bin/env bash
# What another program copied (the screen judge offers it at the clipboard), pasted onto the
# canvas where it was clicked: Ctrl+V on the empty doc, then "Paste" from the canvas's menu. A PNG
# and an SVG show their pictures, a URI list an item of its link, RTF its words with the red run
# in red, MathML a fraction. After the program was ended and started again they show as before.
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
printf '%s' '{\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red255\green0\blue0;}\f0\fs32 Plain {\b Bold} {\cf1 Red} {\i Italic}}' >"$art/styled.rtf"
printf '%s' '<math xmlns="http://www.w3.org/1998/Math/MathML"><mfrac><mi>a</mi><mi>b</mi></mfrac></math>' >"$art/frac.mml"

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
    read -r _ _ _ _ redN <<<"$("$SCREEN_JUDGE" count "$pic" $((rtfX - 10)) $((rtfY - 10)) 330 60 ff0000 70)"
    expect "$label: the RTF's red run shows in red ($redN pixels)" '[ "${redN:-0}" -gt 15 ]'
    read -r mx my mw mh mn <<<"$("$SCREEN_JUDGE" inkbox "$pic" $((mmlX - 10)) $((mmlY - 10)) 120 120)"
    bar="$("$SCREEN_JUDGE" runs "$pic" "${mx:-0}" "${my:-0}" "${mw:-1}" "${mh:-1}" |
        awk -v top="${my:-0}" -v h="${mh:-0}" -v w="${mw:-0}" '{ for (i = 2; i <= NF; ++i) { split($i, r, ":"); if (r[2] >= w - 1 && $1 > top + 2 && $1 < top + h - 3) print $1 } }' | head -1)"
    expect "$label: the MathML's fraction at the click ($mx,$my ${mw}x$mh, bar at ${bar:-none})" \
        '[ "${mn:-0}" -gt 20 ] && near "$mx" $mmlX 20 && [ -n "$bar" ]'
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
judge "$(shot pasted)" "pasted"
app_end "after the pastes"
doc="$(doc_file)"
expect "the saved doc keeps the link's target" \
    '[ -n "$doc" ] && { grep -q "trevix-paste" "$doc" || grep -qa "$(printf "t\0r\0e\0v\0i\0x\0-\0p\0a\0s\0t\0e")" "$doc"; }'

# ---- started again: everything shows as it was pasted
app_start || screen_end
places
judge "$(shot restarted)" "after a restart"
screen_end
