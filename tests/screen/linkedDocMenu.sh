#!/usr/bin/env bash
# "Go to Linked Doc" from the menu of an item that has no link yet, as a person meets it: a right
# click on the typed item opens its menu, the entry makes the item's new linked doc and shows it in
# the window; the program lives on, and takes the next click on the new doc's canvas. The menu's
# entry there again, on the item of the new doc, goes the same way once more.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

canvas_changed() { "$SCREEN_JUDGE" changed "$1" "$2" "$APP_X" $((APP_Y + 32)) 1000 470; }

app_start || screen_end
empty="$(shot empty)"
type_item 300 200 "Start"
firstDoc="$(shot first-doc)"
read -r _ _ _ _ n <<<"$(canvas_changed "$empty" "$firstDoc")"
expect "the typed item shows ($n pixels)" '[ "${n:-0}" -gt 40 ]'

go_to_linked_doc first 310 200 || screen_end
kill -0 "$APP_PID" || screen_end
linkedDoc=$PIC
# The new doc is empty: the canvas is as the empty start doc, not as the doc with the item.
read -r _ _ _ _ n <<<"$(canvas_changed "$firstDoc" "$linkedDoc")"
read -r _ _ _ _ m <<<"$(canvas_changed "$empty" "$linkedDoc")"
expect "the window shows the new linked doc (changed against the first doc $n, against an empty doc $m)" \
    '[ "${n:-0}" -gt 40 ] && [ "${m:-1}" -lt "${n:-0}" ]'
title="$(app_main_window | cut -d' ' -f7-)"
expect "the window's caption names the new doc after the item ($title)" 'grep -q "Start" <<<"$title"'

# The new doc takes typing, and its own item's "Go to Linked Doc" goes on to a third doc.
type_item 300 200 "Next"
typedDoc="$(shot linked-doc-typed)"
read -r _ _ _ _ n <<<"$(canvas_changed "$linkedDoc" "$typedDoc")"
expect "the new doc takes a typed item ($n pixels)" '[ "${n:-0}" -gt 40 ]'
go_to_linked_doc second 310 200 || screen_end
read -r _ _ _ _ n <<<"$(canvas_changed "$typedDoc" "$PIC")"
expect "the window shows the next linked doc (changed against the doc before $n)" '[ "${n:-0}" -gt 40 ]'

app_end "after the linked docs"
screen_end
