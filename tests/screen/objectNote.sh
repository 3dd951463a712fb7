#!/usr/bin/env bash
# An object's note as a person keeps one: an item selected, a line typed into the note text box of
# the lower pane, the item left; the item selected again shows the line, and so it does after the
# end and a restart.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"


app_start || screen_end
bar="$(note_splitter_row "$(shot start)")"
expect "the note panel stands below the doc (splitter at ${bar:-none})" '[ -n "$bar" ]'
[ -n "$bar" ] || screen_end
# The note text box: the right part of the note panel.
boxX=$((APP_X + APP_W * 3 / 4))
boxY=$((bar + 40))
region() { echo $((APP_X + 320)) $((bar + 8)) $((APP_W - 360)) 90; }

put $((APP_X + 150)) $((APP_Y + 120)) "Milk"
away
click $((APP_X + 160)) $((APP_Y + 127))
selected="$(shot selected)"
click $boxX $boxY
typed "Buy two bottles"
click $((APP_X + 600)) $((APP_Y + 300))
away
click $((APP_X + 160)) $((APP_Y + 127))
again="$(shot again)"
read -r _ _ _ _ n <<<"$(changed_in "$selected" "$again" $(region))"
expect "the item selected again shows its note ($n pixels of ink in the note box)" '[ "${n:-0}" -gt 60 ]'
app_end first

app_start || screen_end
click $((APP_X + 160)) $((APP_Y + 127))
restarted="$(shot restarted)"
read -r _ _ _ _ m <<<"$(changed_in "$selected" "$restarted" $(region))"
expect "after a restart the item's note shows again ($m pixels of ink, $n before)" '[ "${m:-0}" -gt 60 ]'
screen_end
