#!/usr/bin/env bash
# New objects from the tool bar as a person places them: each placing button (text item "T",
# equation Σ, table, open and closed curve, knot) pressed, the pointer brought into the doc in
# steps and clicked there: the new object shows where it was clicked (the text item with the word
# typed into it at once), and its button is up again, so that the next button places the next
# object. After a restart the doc shows them again.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
# name, button x on the tool bar, drop point (client coordinates), text typed into it
placings=(
    "equation 287 460 130"
    "text-item 262 160 130 Note"
    "table 312 760 130"
    "open-curve 337 160 330"
    "closed-curve 362 460 330"
    "knot 387 760 330"
)
# An empty spot of the doc: a click there ends the editing a dropped item starts.
emptyX=900 emptyY=440

app_start || screen_end
start="$(shot start)"
before="$start"
for row in "${placings[@]}"; do
    read -r name toolX x y text <<<"$row"
    click $((APP_X + toolX)) $((APP_Y + barY))
    # The pointer comes in from the tool bar in steps, as a hand moves it.
    xdotool mousemove --sync $((APP_X + x - 120)) $((APP_Y + y - 90))
    xdotool mousemove --sync $((APP_X + x - 30)) $((APP_Y + y - 20))
    xdotool mousemove --sync $((APP_X + x)) $((APP_Y + y))
    following="$(shot "$name-following")"
    click $((APP_X + x)) $((APP_Y + y))
    # A dropped text item takes what is typed at once.
    [ -n "$text" ] && typed "$text"
    click $((APP_X + emptyX)) $((APP_Y + emptyY))
    away
    placed="$(shot "$name-placed")"
    read -r l t w h n <<<"$("$SCREEN_JUDGE" changed "$before" "$placed" $((APP_X + x - 140)) $((APP_Y + y - 90)) 280 180)"
    expect "the $name shows where it was clicked (ink $l,$t ${w}x$h, $n pixels)" \
        '[ "$n" -gt 20 ] && [ "$l" -le $((APP_X + x + 20)) ] && [ $((l + w)) -ge $((APP_X + x - 20)) ] && [ "$t" -le $((APP_Y + y + 20)) ] && [ $((t + h)) -ge $((APP_Y + y - 20)) ]'
    read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$start" "$placed" $((APP_X + toolX - 11)) $((APP_Y + barY - 11)) 22 22)"
    expect "the $name button is up again once the $name is placed ($n pixels differ)" '[ "$n" -le 3 ]'
    before="$placed"
done
placedAll="$before"

# ---- ended (the doc is saved on the way) and started again: every object shows again
app_end "before the restart"
app_start || screen_end
restarted="$(shot restarted)"
for row in "${placings[@]}"; do
    read -r name _ x y _ <<<"$row"
    # An empty equation shows its placeholder only while selected; equationDialog.sh fills one
    # and sees it after a restart.
    [ "$name" = equation ] && continue
    read -r _ _ _ _ n <<<"$("$SCREEN_JUDGE" changed "$start" "$restarted" $((APP_X + x - 140)) $((APP_Y + y - 90)) 280 180)"
    expect "after a restart the $name shows again ($n pixels)" '[ "$n" -gt 10 ]'
done
screen_end
