#!/usr/bin/env bash
# Each kind of image opens its editor, as a person meets it: "Go to Image Doc" from the popup of a
# colour image opens the slide-doc editor (its "Close this Slide-Doc Editor" closes it, the image
# then shows the doc typed into there); of a standard symbol the image dialog; and a library doc
# chosen for an image in the select-document view ("CLOSE with Selection = Viewed Doc") opens in
# the slide-doc editor from the image dialog's "Edit".
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

# Rows of the insert dialog from its top: the "Image-Items" node and its entries.
imageItemsY=49 entryX=270 colourY=27 embDocY=63 libDocY=81 symbolY=99
# Rows of an image's popup.
goToImageDocY=142
# The slide-doc editor's buttons on the tool bar's second row.
modeButtonsX=135 modeButtonsY=30 closeEditorX=323
# The image dialog's rows of a library doc: its id, then "Find Lib-Doc" and "Edit".
libDocIdY=279 libDocIdX=118 libDocIdW=200 libDocRowY=330 findLibDocX=83 editLibDocX=147

app_start || screen_end

# Inserts the image of the entry at ENTRY_Y at X Y (client coordinates) through F11; the image
# dialog opens as the insert dialog closes and is closed again (left open with "open").
insert_image() {
    local name=$1 entryY=$2 x=$((APP_X + $3)) y=$((APP_Y + $4))
    click $x $y
    open_and_check "insert-$name" keys F11 || return 1
    click $((WIN_X + 79)) $((WIN_Y + imageItemsY))
    shot "image-items-$name" >/dev/null
    # The new image asks for its content at once: the image dialog follows the insert dialog.
    TEXT_BELOW=1 open_and_check "image-$name" click $((WIN_X + entryX)) $((WIN_Y + entryY)) || return 1
    local imageWin=$WIN_ID imageX=$WIN_X imageY=$WIN_Y imageW=$WIN_W imageH=$WIN_H
    wait_until $SCREEN_PATIENCE '! app_windows | grep -q "Insert"' || screen_fail "the insert dialog did not close ($name)"
    WIN_ID=$imageWin WIN_X=$imageX WIN_Y=$imageY WIN_W=$imageW WIN_H=$imageH
    [ "${5:-}" = open ] || close_windows "the image dialog ($name)"
}

# The window that window_of found is painted over the picture $under; sets PIC (its picture
# NAME). With "doc window" its own buttons show text on the tool bar's second row.
window_painted() {
    PIC="$(shot_until "$1" '"$SCREEN_JUDGE" painted "$pic" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" "$under"')"
    check painted "$PIC" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" "$under"
    [ "${2:-}" = "doc window" ] && check text "$PIC" $((WIN_X + modeButtonsX)) $((WIN_Y + modeButtonsY)) 280 20
    return 0
}

insert_image colour $colourY 300 200
away
# "Go to Image Doc" of the image at X Y (client coordinates) opens a window: sets WIN_ID WIN_X
# WIN_Y WIN_W WIN_H.
go_to_image_doc() {
    local name=$1
    open_menu "image-menu-$name" $((APP_X + $2)) $((APP_Y + $3)) 3 || return 1
    window_of "$name" click $((MENU_X + 30)) $((MENU_Y + goToImageDocY)) || return 1
    window_painted "$name"
}

# ---- a colour image: the slide-doc editor, whose doc then shows in the image
colourPic="$(shot colour-image)"
under="$colourPic" shownDoc="$colourPic"
if go_to_image_doc slideDocEditor 315 215; then
    editorId=$WIN_ID
    expect "the slide-doc editor is a doc window ($(app_windows | grep "^$WIN_ID " | cut -d' ' -f7-))" \
        'app_windows | grep "^$WIN_ID " | grep -q " - Trevix"'
    # Its own buttons follow the tool bar: "Go to Slide-Doc" (greyed while the slide's doc shows)
    # and "Close this Slide-Doc Editor".
    window_painted slideDocEditor "doc window"
    click $((WIN_X + 200)) $((WIN_Y + 150))
    keys Insert
    typed "Delta"
    click $((WIN_X + 400)) $((WIN_Y + 300))
    shot slideDocEditor-typed >/dev/null
    click $((WIN_X + closeEditorX)) $((WIN_Y + modeButtonsY + 10))
    wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$editorId "' || screen_fail "the slide-doc editor did not close"
    away
    shownDoc="$(shot colour-image-with-doc)"
    read -r x y w h n <<<"$("$SCREEN_JUDGE" changed "$colourPic" "$shownDoc" "$APP_X" $((APP_Y + 40)) 1000 400)"
    expect "the image shows the doc typed into the editor (ink $x,$y ${w}x$h, $n pixels)" '[ "${n:-0}" -gt 10 ]'
fi

# ---- a standard symbol: the image dialog on its slides
insert_image symbol $symbolY 600 200
away
symbolPic="$(shot symbol-image)"
read -r sx sy sw sh n <<<"$("$SCREEN_JUDGE" changed "$shownDoc" "$symbolPic" "$APP_X" $((APP_Y + 40)) 1000 400)"
expect "the symbol shows ($sx,$sy ${sw}x$sh, $n pixels)" '[ "${n:-0}" -gt 30 ]'
under="$symbolPic"
if go_to_image_doc symbolEditor $((sx - APP_X + sw / 2)) $((sy - APP_Y + sh / 2)); then
    check text "$PIC" $((WIN_X + 4)) $((WIN_Y + WIN_H / 2)) $((WIN_W - 8)) $((WIN_H / 2 - 4))
    expect "the symbol's editor is the image dialog ($(app_windows | grep "^$WIN_ID " | cut -d' ' -f7-))" \
        'app_windows | grep "^$WIN_ID " | grep -q "Image"'
    close_windows "the symbol's image dialog"
fi

# ---- a library doc chosen in the select-document view
if insert_image libDoc $libDocY 300 400 open; then
    imageId=$WIN_ID imageX=$WIN_X imageY=$WIN_Y
    under="$(shot image-libDoc-open)"
    # "Find Lib-Doc" opens the select-document view on a doc of its own; its "CLOSE with Selection
    # = Viewed Doc" gives that doc to the image.
    if window_of selectView click $((imageX + findLibDocX)) $((imageY + libDocRowY)); then
        viewId=$WIN_ID
        window_painted selectView "doc window"
        expect "the select-document view is a doc window ($WIN_TITLE)" '[[ "$WIN_TITLE" == *" - Trevix"* ]]'
        click $((WIN_X + modeButtonsX + 60)) $((WIN_Y + modeButtonsY + 10))
        wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$viewId "' || screen_fail "the select-document view did not close"
        chosen="$(shot libDoc-chosen)"
        check text "$chosen" $((imageX + libDocIdX)) $((imageY + libDocIdY - 8)) $libDocIdW 16
        # "Edit" opens the chosen library doc in the slide-doc editor.
        under="$chosen"
        if window_of libDocEditor click $((imageX + editLibDocX)) $((imageY + libDocRowY)); then
            editorId=$WIN_ID
            window_painted libDocEditor "doc window"
            click $((WIN_X + closeEditorX)) $((WIN_Y + modeButtonsY + 10))
            wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$editorId "' || screen_fail "the library doc's editor did not close"
        fi
    fi
    close_windows "the library doc's image dialog"
fi

screen_end
