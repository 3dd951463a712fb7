#!/usr/bin/env bash
# The colour effect behind an object as a person sets it: the table dialog's "Effect" page,
# "Drop Shadow RB" chosen in its list shows the shadow's offset, blur and opacity fields; with the
# dialog closed the table casts a shadow to its right and below it, and after the doc was saved on
# the way out and the program started again the shadow is still there.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

barY=14
# In the table dialog (DX DY): the "Effect" tab, its effect list (clicked on its text, as a person
# clicks it) and the fields below the list.
effectTabX=314 tabY=25 effectX=91 effectY=76
fieldsBox="20 92 300 60"
# An empty spot of the doc, away from the table.
emptyX=700 emptyY=120

menu_row() { click $((WIN_X + 30)) $((WIN_Y + $1)); }

# The changed ink in the bands just right of and just below the table.
shadow_ink() {
    local r b
    r=$(changed_in "$1" "$2" $((tableL + tableW)) $((tableT + 2)) 12 "$tableH" | cut -d' ' -f5)
    b=$(changed_in "$1" "$2" $((tableL + 2)) $((tableT + tableH)) "$tableW" 12 | cut -d' ' -f5)
    echo $((${r:-0} + ${b:-0}))
}

settled() {
    click $((APP_X + emptyX)) $((APP_Y + emptyY))
    away
    shot "$1"
}

app_start || screen_end
empty="$(shot empty)"
# Left of where the dialog opens, so that the dialog leaves the table in sight.
drop_table 80 300
before="$(settled before)"

window_of "the table's popup" click $((tableL + 10)) $((tableT + 5)) 3 || screen_end
window_of "the table dialog" menu_row 150 || screen_end
DIALOG_ID=$WIN_ID DX=$WIN_X DY=$WIN_Y
click $((DX + effectTabX)) $((DY + tabY))
effectPage="$(shot effect-page)"
check text "$effectPage" $((DX + effectX - 70)) $((DY + effectY - 12)) 120 24
pick $effectX $effectY Down Return
shadowPage="$(shot shadow-page)"
read -r fx fy fw fh <<<"$fieldsBox"
read -r _ _ _ _ n <<<"$(changed_in "$effectPage" "$shadowPage" $((DX + fx)) $((DY + fy)) "$fw" "$fh")"
expect "\"Drop Shadow RB\" shows the shadow's fields ($n pixels)" '[ "${n:-0}" -gt 50 ]'
check text "$shadowPage" $((DX + fx)) $((DY + fy)) "$fw" "$fh"
close_by_manager "$DIALOG_ID"
gone "$DIALOG_ID" "the table dialog"

shadowed="$(settled shadowed)"
n=$(shadow_ink "$before" "$shadowed")
expect "the table casts a shadow to its right and below it ($n pixels)" '[ "$n" -gt 40 ]'

# ---- ended (the doc is saved on the way) and started again: the shadow is kept
app_end "before the restart"
app_start || screen_end
restarted="$(settled restarted)"
n=$(shadow_ink "$before" "$restarted")
expect "after a restart the table still casts its shadow ($n pixels)" '[ "$n" -gt 40 ]'
screen_end
