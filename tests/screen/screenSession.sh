# screenSession.sh: what a person sees of the built program, on a real X server.
#
# Sourced by the screen tests (bash). A session is a fresh Xvfb server with a window manager
# (openbox) and, when asked, a compositor (xcompmgr); the program starts from a fresh user folder
# with the X11 platform plugin; input goes through the X server (xdotool, which sends XTest
# events as a keyboard and a mouse do); pictures are grabs of the root window, judged by pixels
# with screenJudge and kept as PNG artefacts.
#
#   SCREEN_JUDGE      the screenJudge program              (set by the test's CMake entry)
#   SCREEN_PROGRAM    the built program                    (set by the test's CMake entry)
#   SCREEN_ARTEFACTS  folder for the pictures and the logs (set by the test's CMake entry)
#
#   screen_begin [--compositor]   Xvfb + openbox (+ xcompmgr), a fresh user folder
#   app_start [ARGS]              starts the program, waits for its painted main window
#   app_wait_main_window          waits for the started program's painted main window
#   app_wait_end [SECONDS]        waits for the program to end (APP_EXIT is its exit code)
#   app_idle                      waits until the program has handled the input sent so far
#   app_end LABEL                 ends it through alt+F4 and its "End?" prompt (the doc is saved)
#   shot_until NAME CONDITION     shot NAME again until the shell CONDITION holds of it ($pic)
#   shot NAME                     grabs the root window into $SCREEN_ARTEFACTS/NAME.png once the
#                                 program has handled the input sent so far and the screen has
#                                 stopped changing; prints the path
#   click X Y [BUTTON]  dclick X Y  drag X0 Y0 X1 Y1  keys KEY...  typed TEXT
#   new_window BEFORE             waits for a window of the program not in BEFORE (a list from
#                                 app_windows); prints "ID X Y W H override title"
#   wait_active ID [WHAT]         waits until the window ID is the active one and the program has
#                                 handled what came before: keys sent next reach it
#   pick X Y KEY...               opens the drop-down at X Y of the dialog at DX DY, takes an
#                                 entry with the keys and waits until the list has gone
#   open_q X Y W H NAME           the quantity dialog of the item whose ink box is X Y W H, from
#                                 its popup's "Other Properties" / "Q"; sets DX DY DW DH
#   put X Y TEXT                  a new item with TEXT where X Y (screen coordinates) was clicked
#   insert_node X Y NODE_Y [NAME] the insert dialog opened with F11 where X Y was clicked, its
#                                 tree's node NODE_Y below the dialog's top selected; sets WIN_X WIN_Y
#   menu_closed  gone ID WHAT     wait until the popup / the window ID has gone
#   changed_in BEFORE AFTER X Y W H   the changed ink in a box: "X Y W H N"
#   canvas_change BEFORE AFTER    the same in the doc's canvas
#   note_splitter_row PICTURE     the row of the splitter above the note panel (empty: none)
#   drop_table X Y                a table from the tool bar dropped at X Y of the canvas, on the
#                                 canvas pictured in $empty; sets tablePic tableL tableT tableW tableH
#   doc_file                      the session's doc file
#   chart_doc_session             a first session leaving a saved doc that then gets a chart
#                                 ($CHART_DOC_FIXTURE); sets CHART_DOC
#   open_chart_elements NAME      "Plots" from the popup of the chart at chartX chartY opens "Chart
#                                 elements"; sets DX DY DW DH ELEMENTS_ID
#   go_to_linked_doc NAME X Y     "Go to Linked Doc" from the menu of the item at X Y (client
#                                 coordinates); sets PIC, the window's picture afterwards
#   window_of NAME ACTION...      runs ACTION and waits for the new window; sets WIN_ID WIN_X
#                                 WIN_Y WIN_W WIN_H WIN_TITLE
#   close_windows WHAT [LEFT]     closes the windows but the main window (Escape, Alt+F4)
#   escape_closes WHAT            Escape, with the focus where the dialog WIN_ID put it on
#                                 opening, closes that dialog
#   open_menu NAME X Y [BUTTON]   clicks at X Y and waits for the popup menu it opens, pictured as
#                                 NAME; sets MENU_ID MENU_X MENU_Y
#   open_and_check NAME ACTION... runs ACTION, waits for the new window and checks that it is
#                                 painted over what lay beneath and shows text; sets WIN_ID WIN_X
#                                 WIN_Y WIN_W WIN_H (TEXT_BELOW=1: text only in the lower half)
#   scriptlet_message NAME BEFORE WHAT  the window that opened since BEFORE (a list from
#                                 app_windows) is the "Scriptlet message" window and shows text
#                                 (pictured as NAME); closes it. WHAT names the run that failed.
#   stand_in_launcher             the desktop's launcher ("xdg-open" on PATH) replaced by a stand-in
#                                 that notes each target it is asked to open in $launched
#   item_link_settings TEXT       a new item with TEXT on the canvas, selected, and its "Link
#                                 Settings" opened with Ctrl+F2; sets WIN_ID WIN_X WIN_Y WIN_W WIN_H
#   lit_row PICTURE X Y W         the navy band of the lit row of the doc library whose client
#                                 area is X Y W, looked for at the list's right end, where no
#                                 label reaches; sets ROW_TOP ROW_BOTTOM (0 0: none)
#   place_equation EMPTY          the tool bar's Σ, the pointer carried into the doc, a click there;
#                                 sets EQUATION_PIC, the picture with the new equation (EMPTY: before)
#   pick_font X NAME              the font box's list opened from its arrow at X on the tool bar,
#                                 NAME typed and taken with Return, the list gone again
#   open_settings NAME            "Trevix Settings" from the main menu; sets SETTINGS_ID and DX DY
#                                 DW DH (its client area)
#   check WHAT ARGS...            runs a screenJudge predicate; a failure is counted, not fatal
#   expect TEXT CONDITION         counts a failure with TEXT when the shell CONDITION is false
#   screen_end                    stops everything; fails when a check failed
#
# The main window's client area starts at APP_X APP_Y (APP_W x APP_H) after app_start.
#
# The scripts wait for what they check, never for a time: a wait ends when its condition holds, and
# its limit, SCREEN_PATIENCE seconds, only stops a run that would otherwise hang. Pictures are taken
# once the program has answered a ping (it has handled the input before) and the screen is still.

set -uo pipefail

: "${SCREEN_JUDGE:?}" "${SCREEN_PROGRAM:?}" "${SCREEN_ARTEFACTS:?}"
SCREEN_FAILURES=0
SCREEN_PATIENCE=${SCREEN_PATIENCE:-90}
SCREEN_PIDS=()
APP_PID=""

screen_log() { echo "screen: $*" >&2; }

screen_fail() {
    SCREEN_FAILURES=$((SCREEN_FAILURES + 1))
    echo "screen: FAILED: $*" >&2
}

# Polls the shell condition for at most $1 seconds: every 50 ms, after half a second every 100 ms,
# after one and a half every 200 ms.
wait_until() {
    local limit=$1
    shift
    local end=$((SECONDS + limit)) wait_looks=0
    # Quick looks first; a long wait looks less often, so the looks leave the processor to the
    # program (a slow build's above all).
    while ! eval "$@" >/dev/null 2>&1; do
        [ $SECONDS -ge $end ] && return 1
        if [ $((wait_looks += 1)) -le 10 ]; then sleep 0.05; elif [ $wait_looks -le 20 ]; then sleep 0.1; else sleep 0.2; fi
    done
}

screen_begin() {
    local compositor=0
    [ "${1:-}" = --compositor ] && compositor=1
    mkdir -p "$SCREEN_ARTEFACTS"
    rm -f "$SCREEN_ARTEFACTS"/*.png "$SCREEN_ARTEFACTS"/*.log
    SCREEN_TOP="$(mktemp -d)"
    trap screen_cleanup EXIT
    # The server picks a free display number and writes it to the descriptor.
    exec {displayFd}<> <(:)
    Xvfb -displayfd "$displayFd" -screen 0 1280x1024x24 -nolisten tcp -noreset \
        >"$SCREEN_ARTEFACTS/xvfb.log" 2>&1 &
    SCREEN_PIDS+=($!)
    local display=""
    read -r -t "$SCREEN_PATIENCE" -u "$displayFd" display || { screen_fail "Xvfb did not start"; exit 1; }
    exec {displayFd}<&-
    export DISPLAY=":$display"
    unset WAYLAND_DISPLAY
    openbox --sm-disable >"$SCREEN_ARTEFACTS/openbox.log" 2>&1 &
    SCREEN_PIDS+=($!)
    wait_until "$SCREEN_PATIENCE" '"$SCREEN_JUDGE" has _NET_SUPPORTING_WM_CHECK' || { screen_fail "no window manager"; exit 1; }
    if [ $compositor = 1 ]; then
        xcompmgr >"$SCREEN_ARTEFACTS/xcompmgr.log" 2>&1 &
        SCREEN_PIDS+=($!)
        wait_until "$SCREEN_PATIENCE" '"$SCREEN_JUDGE" has-owner _NET_WM_CM_S0' || { screen_fail "no compositor"; exit 1; }
    fi
    screen_fresh_home "$SCREEN_TOP/home"
    screen_log "display $DISPLAY, compositor $compositor, user folder $SCREEN_HOME"
}

# A user folder as a new user has it; a second call gives a second user.
screen_fresh_home() {
    SCREEN_HOME="$1"
    mkdir -p "$SCREEN_HOME/.config" "$SCREEN_HOME/.cache" "$SCREEN_HOME/.local/share" "$SCREEN_HOME/runtime"
    chmod 700 "$SCREEN_HOME/runtime"
}

screen_cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    local i
    for ((i = ${#SCREEN_PIDS[@]} - 1; i >= 0; i--)); do kill "${SCREEN_PIDS[$i]}" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$SCREEN_TOP"
}

screen_end() {
    screen_cleanup
    trap - EXIT
    if [ "$SCREEN_FAILURES" -ne 0 ]; then
        echo "screen: $SCREEN_FAILURES check(s) failed; pictures in $SCREEN_ARTEFACTS" >&2
        exit 1
    fi
    echo "screen: all checks passed; pictures in $SCREEN_ARTEFACTS" >&2
    exit 0
}

# Replaces the (background) shell by the command in the user folder's environment, so that $!
# is the program's own process id.
app_exec() {
    exec env -u QT_QPA_PLATFORM -u TREVIX_TEST_MSGLOG -u TREVIX_TEST_QUIT_MS -u TMPDIR \
        HOME="$SCREEN_HOME" XDG_CONFIG_HOME="$SCREEN_HOME/.config" XDG_CACHE_HOME="$SCREEN_HOME/.cache" \
        XDG_DATA_HOME="$SCREEN_HOME/.local/share" XDG_RUNTIME_DIR="$SCREEN_HOME/runtime" \
        QT_QPA_PLATFORM=xcb "$@"
}

app_windows() { "$SCREEN_JUDGE" windows "$APP_PID"; }

# The main window: the program's managed window whose title matches APP_TITLE (a pattern for
# grep -E; the splash and the dialogs have other titles).
APP_TITLE="${APP_TITLE:- - Trevix$}"
app_main_window() { app_windows | awk '$6 == 0' | cut -d' ' -f1-6,7- | while read -r id x y w h o title; do
    grep -qE -- "$APP_TITLE" <<<"$title" && echo "$id $x $y $w $h $o $title"; done | head -1; }

app_start() {
    app_exec "$SCREEN_PROGRAM" "$@" >>"$SCREEN_ARTEFACTS/program.log" 2>&1 &
    APP_PID=$!
    app_wait_main_window
}

# Waits for the painted main window of the started program (APP_PID) and sets APP_WIN APP_X
# APP_Y APP_W APP_H; a start that asks something first is answered by its script before.
app_wait_main_window() {
    if ! wait_until "$SCREEN_PATIENCE" '[ -n "$(app_main_window)" ]'; then
        screen_fail "the program showed no window"
        return 1
    fi
    # The splash closes and the first paint lands before the first look.
    wait_until "$SCREEN_PATIENCE" '[ "$(app_windows | wc -l)" -eq 1 ]'
    read -r APP_WIN APP_X APP_Y APP_W APP_H _ <<<"$(app_main_window)"
    "$SCREEN_JUDGE" settle /dev/null "$APP_WIN" >/dev/null
    screen_log "main window $APP_WIN at $APP_X,$APP_Y size ${APP_W}x$APP_H"
}

# Ends the program as a person does, through the window's close button (the window manager's
# close request); the answer to the prompt is given by the caller (see the tests).
app_wait_end() {
    local limit=${1:-$SCREEN_PATIENCE}
    if wait_until "$limit" '! kill -0 "$APP_PID"'; then
        wait "$APP_PID"
        APP_EXIT=$?
        APP_PID=""
        return 0
    fi
    return 1
}

# Ends the program through the window manager and its "End?" prompt, answered with Return (the
# doc is saved on the way); the label names the moment in the failure texts.
app_end() {
    local before line="" try
    before="$(app_windows)"
    for try in 1 2 3; do
        xdotool windowactivate --sync "$APP_WIN"
        wait_until "$SCREEN_PATIENCE" '[ "$(xdotool getactivewindow 2>/dev/null)" = "$((APP_WIN))" ]'
        app_idle
        keys alt+F4
        # A loaded server can lose the key between the window manager and the window (above all
        # just after the window came back from an icon): while no prompt has come and the window
        # is still the active one, the key goes again.
        line="$(SCREEN_PATIENCE=10 new_window "$before")" && break
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$((APP_WIN))" ] || break
    done
    if [ -n "$line" ] || line="$(new_window "$before")"; then
        wait_active "${line%% *}" "the \"End?\" prompt ($1)"
    else
        screen_fail "no \"End?\" prompt ($1)"
    fi
    keys Return
    expect "the program ends after the answer ($1)" 'app_wait_end'
}

# Waits until the program has handled the input sent so far (it answers a ping through its main
# window); a program that does not answer fails the check.
app_idle() {
    [ -n "$APP_PID" ] && [ -n "${APP_WIN:-}" ] || return 0
    check ping "$APP_WIN" "$SCREEN_PATIENCE" >/dev/null
}

# The dialog of a line of app_windows (sets DX DY DW DH): its title must hold the caption, and its
# picture, kept as NAME-dialog.png, must show painted text.
# Usage: check_dialog LINE CAPTION NAME
check_dialog() {
    local line caption=$2 pic
    settled_window "$1"
    read -r _ DX DY DW DH _ <<<"$line"
    expect "the dialog is \"$caption\" ($(cut -d' ' -f7- <<<"$line"))" 'grep -qF "$caption" <<<"$line"'
    pic="$(shot_until "$3-dialog" '"$SCREEN_JUDGE" painted "$pic" "$DX" "$DY" "$DW" "$DH" &&
        "$SCREEN_JUDGE" text "$pic" "$DX" "$DY" "$DW" "$DH"')"
    check painted "$pic" "$DX" "$DY" "$DW" "$DH"
    check text "$pic" "$DX" "$DY" "$DW" "$DH"
}

shot() {
    local out="$SCREEN_ARTEFACTS/$1.png"
    local window=()
    [ -n "$APP_PID" ] && [ -n "${APP_WIN:-}" ] && window=("$APP_WIN")
    "$SCREEN_JUDGE" settle "$out" "${window[@]}" >/dev/null || screen_fail "cannot grab the screen for $1"
    echo "$out"
}

# xdotool's --sync waits until the pointer has moved, and when it is already where it is sent it
# waits about 15 s for a motion that never comes: a move there goes without --sync.
xdotool() {
    if [ "${1:-}" = mousemove ] && [ "${2:-}" = --sync ] && [ $# -ge 4 ] &&
        [ "$(command xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | tr '\n' ' ')" = "$3 $4 " ]; then
        set -- mousemove "${@:3}"
    fi
    command xdotool "$@"
}
click() { xdotool mousemove --sync "$1" "$2" click "${3:-1}"; }
dclick() { xdotool mousemove --sync "$1" "$2" click --repeat 2 --delay 80 1; }
drag() {
    xdotool mousemove --sync "$1" "$2" mousedown 1
    xdotool mousemove --sync $((($1 + $3) / 2)) $((($2 + $4) / 2))
    xdotool mousemove --sync "$3" "$4" mouseup 1
}
# Draws a line as a hand does from X0 Y0 to X1 Y1 (client coordinates): the pointer comes in from the left,
# presses at the start and moves to the end in eight steps before it lets go. The program takes each
# step before the next is sent: moves that wait in its queue arrive as one, and a connector counts
# the moves of its first leg (after six it is drawn straight, before that step by step).
draw_in_steps() {
    local x0=$((APP_X + $1)) y0=$((APP_Y + $2)) x1=$((APP_X + $3)) y1=$((APP_Y + $4)) step
    xdotool mousemove --sync $((x0 - 30)) "$y0"
    xdotool mousemove --sync "$x0" "$y0"
    app_idle
    xdotool mousedown 1
    app_idle
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --sync $((x0 + (x1 - x0) * step / 8)) $((y0 + (y1 - y0) * step / 8))
        app_idle
    done
    xdotool mouseup 1
}
keys() { xdotool key --delay 30 "$@"; }
typed() { xdotool type --delay 30 "$1"; }
near() { [ $(($1 - $2)) -ge -"$3" ] && [ $(($1 - $2)) -le "$3" ]; }

# Moves the pointer off the canvas, to the main window's lower right.
away() { xdotool mousemove --sync $((APP_X + 990)) $((APP_Y + 480)); }

# The desktop's launcher: a stand-in that notes what it was asked to open. Call it before app_start.
stand_in_launcher() {
    local dir="$SCREEN_ARTEFACTS/launcher"
    launched="$SCREEN_ARTEFACTS/launched.txt"
    rm -f "$launched"
    mkdir -p "$dir"
    printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$launched" >"$dir/xdg-open"
    chmod +x "$dir/xdg-open"
    export PATH="$dir:$PATH"
}

# A new item with the text on the empty canvas, selected by a click, and its "Link Settings"
# opened with Ctrl+F2 (sets WIN_ID WIN_X WIN_Y WIN_W WIN_H); ends the session when either fails.
item_link_settings() {
    local empty x y w h n
    empty="$(shot empty)"
    put $((APP_X + 300)) $((APP_Y + 200)) "$1"
    away
    read -r x y w h n <<<"$(changed_in "$empty" "$(shot item)" "$APP_X" $((APP_Y + 32)) 1000 440)"
    [ "${n:-0}" -gt 20 ] || { screen_fail "no item where the canvas was clicked"; screen_end; }
    click $((x + w / 2)) $((y + h / 2))
    app_idle
    open_and_check settings keys ctrl+F2 || screen_end
}

# The lit row of the doc library: its navy band at the list's right end, where no label reaches.
lit_row() {
    local pic=$1 x=$2 top=$3 w=$4 y colour
    ROW_TOP=0 ROW_BOTTOM=0
    for ((y = top + 40; y < top + 200; y++)); do
        colour="$("$SCREEN_JUDGE" colour "$pic" $((x + w - 60)) $y)"
        if [ "$colour" = "0 0 128" ]; then
            [ $ROW_TOP -eq 0 ] && ROW_TOP=$y
            ROW_BOTTOM=$y
        elif [ $ROW_TOP -gt 0 ]; then
            break
        fi
    done
}

# Types TEXT as a new item at X Y of the main window (client coordinates), ends the typing with a
# click on the empty canvas and moves the pointer away.
type_item() {
    click $((APP_X + $1)) $((APP_Y + $2))
    keys Insert
    typed "$3"
    click $((APP_X + 700)) $((APP_Y + 400))
    away
}

# A click at X Y (screen coordinates, a cell of a table, say) selects what is there, Insert makes
# its item, the text is typed, and a click on the empty canvas at client PUT_END_X (800 unless set),
# 430 ends the typing.
put() {
    click "$1" "$2"
    keys Insert
    typed "$3"
    click $((APP_X + ${PUT_END_X:-800})) $((APP_Y + 430))
}

# Clicks X Y (screen coordinates), opens the insert dialog there with F11, pictured as NAME, and
# selects the node of its tree at NODE_Y below the dialog's top; WIN_X WIN_Y are the dialog's.
insert_node() {
    click "$1" "$2"
    open_and_check "${4:-insert}" keys F11 || return 1
    click $((WIN_X + 79)) $((WIN_Y + $3))
}

# Waits until the program's popup has closed (only the main window is left) and moves the pointer
# away.
menu_closed() {
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -le 1 ]' || screen_fail "the popup did not close"
    away
}

# Waits until the window ID has gone; WHAT names it in the failure text.
# Usage: gone ID WHAT
gone() { wait_until $SCREEN_PATIENCE "! app_windows | grep -q \"^$1 \"" || screen_fail "$2 did not close"; }

# The changed ink between two pictures in a box: "X Y W H N".
# Usage: changed_in BEFORE AFTER X Y W H
changed_in() { "$SCREEN_JUDGE" changed "$@"; }

# The changed ink of the doc's canvas between two pictures: "X Y W H N".
canvas_change() { changed_in "$1" "$2" "$APP_X" $((APP_Y + 32)) 1000 440; }

# The splitters' face, and the row of the stacked splitter between the doc and the note panel in
# the picture, found at the canvas's middle column; empty when there is none.
splitterFace="239 239 239"
note_splitter_row() {
    local y
    for ((y = APP_Y + 60; y < APP_Y + APP_H - 60; y++)); do
        [ "$("$SCREEN_JUDGE" colour "$1" $((APP_X + 600)) $y)" = "$splitterFace" ] && { echo $y; return; }
    done
}

# The doc of the session: the one file the program keeps docs in (the first found).
doc_file() { find "$SCREEN_HOME" -path '*/LibFocs/*.fc' -type f 2>/dev/null | head -1; }

# A first session that leaves a saved doc: the item "Squares" typed, the program ended; then
# $CHART_DOC_FIXTURE puts the chart of the chart tests into the doc. Sets CHART_DOC (the file).
chart_doc_session() {
    app_start || screen_end
    type_item 300 200 "Squares"
    app_end first
    CHART_DOC="$(doc_file)"
    expect "the doc was saved ($CHART_DOC)" '[ -n "$CHART_DOC" ] && [ -s "$CHART_DOC" ]'
    "$CHART_DOC_FIXTURE" "$CHART_DOC" || screen_fail "the chart could not be put into the doc"
}

# "Chart elements" through "Plots" from the popup of the chart at the script's chartX chartY (client
# coordinates); NAME prefixes the screenshots. Sets DX DY DW DH and ELEMENTS_ID (the dialog).
open_chart_elements() {
    local before line mx my
    before="$(app_windows)"
    click $((APP_X + chartX + 90)) $((APP_Y + chartY + 100)) 3
    line="$(new_window "$before")" || { screen_fail "no popup on the chart"; return 1; }
    read -r _ mx my _ <<<"$line"
    check text "$(shot "$1-popup")" "$mx" "$my" 150 24
    before="$(app_windows)"
    # "Plots" under the clipboard entries (Cut, Copy, Delete) and a separator.
    click $((mx + 20)) $((my + 88))
    line="$(new_window "$before")" || { screen_fail "\"Plots\" opened no dialog"; return 1; }
    ELEMENTS_ID=${line%% *}
    check_dialog "$line" "Chart elements" "$1"
}

# Takes a new object from its tool button (x on the tool bar, at the script's barY) and drops it at X Y (client
# coordinates) with the pointer moving there in steps, as a hand does; the pointer then leaves.
drop_at() {
    local tool=$1 x=$((APP_X + $2)) y=$((APP_Y + $3))
    click $((APP_X + tool)) $((APP_Y + barY))
    xdotool mousemove --sync $((x - 120)) $((y - 90))
    xdotool mousemove --sync $((x - 30)) $((y - 20))
    xdotool mousemove --sync "$x" "$y"
    click "$x" "$y"
    away
}

# Usage: drop_table X Y (canvas coordinates), with $empty the picture of the canvas before.
drop_table() {
    drop_at 312 "$1" "$2"
    tablePic="$(shot table)"
    read -r tableL tableT tableW tableH n <<<"$(canvas_change "$empty" "$tablePic")"
    expect "the table drops where clicked ($tableL,$tableT ${tableW}x$tableH)" '[ "${n:-0}" -gt 30 ]'
}

# The same for a session's first new object, whose first paint may come late: the pointer moves
# over the doc until the object shows under it, then approaches X Y from DX, DY up and to the left
# (40, 10 unless given).
first_drop_at() {
    local tool=$1 x=$((APP_X + $2)) y=$((APP_Y + $3)) before
    before="$(shot before-first-drop)"
    click $((APP_X + tool)) $((APP_Y + barY))
    xdotool mousemove --sync $((APP_X + 150)) $((APP_Y + 100))
    xdotool mousemove --sync $((APP_X + 200)) $((APP_Y + 300))
    wait_until $SCREEN_PATIENCE '[ "$("$SCREEN_JUDGE" changed "$before" "$(shot first-drop-following)" "$APP_X" $((APP_Y + 40)) 900 400 | cut -d" " -f5)" -gt 10 ]'
    xdotool mousemove --sync $((x - ${4:-40})) $((y - ${5:-10}))
    xdotool mousemove --sync "$x" "$y"
    click "$x" "$y"
    away
}

new_window() {
    local before="$1" line
    local end=$((SECONDS + SCREEN_PATIENCE))
    while [ $SECONDS -lt $end ]; do
        while read -r line; do
            [ -z "$line" ] && continue
            grep -qF -- "${line%% *} " <<<"$before" || { echo "$line"; return 0; }
        done <<<"$(app_windows)"
        sleep 0.05
    done
    return 1
}

# Waits until the window ID is the active window and the program has handled what came before, so
# that the keys sent next reach it, not the window it came from or the one under it (a window
# manager on a loaded machine takes a while to give the input to a new window, or back to a
# dialog's parent once the dialog has gone). WHAT names the window in the failure text.
wait_active() {
    local id=$1
    wait_until "$SCREEN_PATIENCE" '[ "$(xdotool getactivewindow 2>/dev/null)" = "$((id))" ]' ||
        { screen_fail "${2:-the window $1} did not become the active window"; return 1; }
    app_idle
}

# Sends Alt+F4 to the window ID once it is the active window and the program has handled what came
# before, so that the key cannot reach another window however slowly the program runs; returns once
# the window has gone, or has stopped being the active one (a question it asked, say).
close_by_manager() {
    local target=$1 try
    for try in 1 2 3; do
        xdotool windowactivate "$target" 2>/dev/null
        wait_until "$SCREEN_PATIENCE" '[ "$(xdotool getactivewindow 2>/dev/null)" = "$((target))" ]'
        app_idle
        keys alt+F4
        # A loaded server can lose the key between the window manager and the window: while the
        # window stays, and stays the active one, the key goes again (it cannot reach another).
        wait_until 10 '! app_windows | grep -q "^$target "' && return 0
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$((target))" ] || return 0
    done
}

# Closes the program's windows but the main window as a person does, the newest first: a menu with
# Escape, a window through the window manager (Alt+F4, once it is the active window, so that the
# key cannot reach another); waits until each has gone. LEFT windows stay open (default 1, the main
# window); WHAT names them in the failure text.
close_windows() {
    local what=$1 left=${2:-1} line id
    while [ "$(app_windows | wc -l)" -gt "$left" ]; do
        line="$(app_windows | grep -v "^$APP_WIN " | tail -1)"
        [ -n "$line" ] || break
        id=${line%% *}
        if [ "$(cut -d' ' -f6 <<<"$line")" = 1 ]; then
            keys Escape
        else
            close_by_manager "$id"
        fi
        wait_until "$SCREEN_PATIENCE" '! app_windows | grep -q "^$id "' || { screen_fail "$what did not close"; return 1; }
    done
}

# Escape, sent once the dialog WIN_ID takes the keys (no click into it first), closes it; else the
# window manager does, for the checks that follow.
escape_closes() {
    local what=$1 id=$WIN_ID
    wait_active "$id" "$what" || return 1
    keys Escape
    if ! wait_until "$SCREEN_PATIENCE" '! app_windows | grep -q "^$id "'; then
        screen_fail "Escape did not close $what"
        close_windows "$what"
        return 1
    fi
    screen_log "Escape closed $what"
}

# Clicks with BUTTON (default the left one) at X Y (screen coordinates) and waits for the popup
# menu it opens; sets MENU_ID MENU_X MENU_Y once the menu has settled, and keeps its picture NAME.
open_menu() {
    local name=$1 before line
    before="$(app_windows)"
    click "$2" "$3" "${4:-1}"
    if ! line="$(new_window "$before")"; then
        screen_fail "the menu did not open ($name)"
        return 1
    fi
    settled_window "$line"
    read -r MENU_ID MENU_X MENU_Y _ <<<"$line"
    shot "$name" >/dev/null
}

# "Go to Linked Doc" from the menu of the item whose text stands at X Y (client coordinates),
# the pictures named after NAME: the menu opens, the entry is clicked, the menu goes and the
# program answers. Sets PIC, the picture of the window afterwards.
go_to_linked_doc() {
    local name=$1 x=$((APP_X + $2)) y=$((APP_Y + $3)) before line mx my mw
    before="$(app_windows)"
    click "$x" "$y" 3
    line="$(new_window "$before")" || { screen_fail "no menu on the item ($name)"; return 1; }
    settled_window "$line"
    read -r _ mx my mw _ <<<"$line"
    check text "$(shot "$name-menu")" "$mx" "$my" "$mw" 64
    # The entry stands two rows above "Other Properties", under the new-item entries.
    click $((mx + 30)) $((my + 275))
    wait_until "$SCREEN_PATIENCE" '[ "$(app_windows | wc -l)" -le 1 ] || ! kill -0 "$APP_PID"'
    away
    app_idle
    expect "the program lives on after \"Go to Linked Doc\" ($name)" 'kill -0 "$APP_PID"'
    PIC="$(shot "$name-shown")"
}

# Runs the action and waits for a new window of the program; once it has settled sets WIN_ID WIN_X
# WIN_Y WIN_W WIN_H WIN_TITLE. Fails NAME (and returns 1) when none came.
window_of() {
    local name=$1 before line
    shift
    before="$(app_windows)"
    "$@"
    if ! line="$(new_window "$before")"; then
        screen_fail "$name did not open"
        return 1
    fi
    settled_window "$line"
    read -r WIN_ID WIN_X WIN_Y WIN_W WIN_H _ WIN_TITLE <<<"$line"
}

# Opens a popup or dialog by the action given and checks that it shows painted text over what
# lay beneath; sets WIN_ID WIN_X WIN_Y WIN_W WIN_H. In a small dialog the frame of an edit box crosses
# every column, so its text is looked for in the lower half (the buttons) when TEXT_BELOW is set.
open_and_check() {
    local name=$1
    shift
    local before under line pic
    before="$(app_windows)"
    under="$(shot "$name-before")"
    "$@"
    if ! line="$(new_window "$before")"; then
        screen_fail "$name did not open"
        return 1
    fi
    settled_window "$line"
    read -r WIN_ID WIN_X WIN_Y WIN_W WIN_H _ <<<"$line"
    local ty=$((WIN_Y + 4)) th=$((WIN_H - 8))
    [ -n "${TEXT_BELOW:-}" ] && ty=$((WIN_Y + WIN_H / 2)) th=$((WIN_H / 2 - 4))
    pic="$(shot_until "$name" '"$SCREEN_JUDGE" painted "$pic" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" "$under" &&
        "$SCREEN_JUDGE" text "$pic" $((WIN_X + 4)) "$ty" $((WIN_W - 8)) "$th"')"
    check painted "$pic" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" "$under"
    check text "$pic" $((WIN_X + 4)) "$ty" $((WIN_W - 8)) "$th"
}

# Sets line to the line of app_windows for the window of LINE once the program has handled what
# showing it brought (the window manager's placement, a resize): where it stands now.
settled_window() {
    app_idle
    line="$(app_windows | grep "^${1%% *} ")"
    [ -n "$line" ] || line=$1
}

scriptlet_message() {
    local name=$1 before=$2 what=$3 line id x y w h
    if line="$(new_window "$before")"; then
        read -r id x y w h _ <<<"$line"
        expect "$what: the error shows in the run's message window ($(app_windows | grep "^$id " | cut -d' ' -f7-))" \
            'app_windows | grep "^$id " | grep -q "Scriptlet message"'
        check text "$(shot "$name")" $((x + 4)) $((y + 4)) $((w - 8)) 60
        keys alt+F4
        wait_until $SCREEN_PATIENCE '! app_windows | grep -q "^$id "' || screen_fail "$what: the message window did not close"
    else
        screen_fail "$what showed no error"
    fi
}

place_equation() {
    click $((APP_X + 287)) $((APP_Y + 14))
    xdotool mousemove --sync $((APP_X + 30)) $((APP_Y + 40))
    xdotool mousemove --sync $((APP_X + 120)) $((APP_Y + 80))
    xdotool mousemove --sync $((APP_X + 150)) $((APP_Y + 100))
    click $((APP_X + 150)) $((APP_Y + 100))
    away
    local empty="$1"
    EQUATION_PIC="$(shot_until equation-inserted '[ "$(changed_in "$empty" "$pic" "$APP_X" $((APP_Y + 32)) 1000 440 | cut -d" " -f5)" -gt 40 ]')"
}

pick_font() {
    local before
    before="$(app_windows)"
    click $((APP_X + $1)) $((APP_Y + 14))
    new_window "$before" >/dev/null || screen_fail "the font list did not open"
    typed "$2"
    keys Return
    wait_until $SCREEN_PATIENCE '[ "$(app_windows | wc -l)" -eq 1 ]'
}

open_settings() {
    local before line
    open_and_check "$1-mainMenu" click $((APP_X + 12)) $((APP_Y + 14)) || return 1
    before="$(app_windows)"
    click $((WIN_X + 40)) $((WIN_Y + 11))
    line="$(new_window "$before")" || { screen_fail "Settings opened no dialog ($1)"; return 1; }
    check_dialog "$line" "Trevix Settings" "$1"
    SETTINGS_ID=${line%% *}
    screen_log "settings dialog at $DX,$DY size ${DW}x$DH"
}

# Takes the picture NAME again until the shell CONDITION holds of it ($pic is its path), at most
# SCREEN_PATIENCE seconds, and prints its path: for what shows a moment after the program has
# handled the input (a compositor's copy of a window, a first paint that waits for a library).
shot_until() {
    local name=$1 condition=$2 end=$((SECONDS + SCREEN_PATIENCE))
    pic="$(shot "$name")"
    while ! eval "$condition" >/dev/null 2>&1 && [ $SECONDS -lt $end ]; do
        sleep 0.2
        pic="$(shot "$name")"
    done
    echo "$pic"
}

# Opens the drop-down at X Y of the dialog whose client area starts at DX DY with a click, waits
# for its list and takes an entry with the keys given; waits until the list has gone.
pick() {
    local x=$1 y=$2 before line
    shift 2
    before="$(app_windows)"
    click $((DX + x)) $((DY + y))
    line="$(new_window "$before")" || { screen_fail "the drop-down at $x,$y showed no list"; return 1; }
    keys "$@"
    wait_until "$SCREEN_PATIENCE" '! app_windows | grep -q "^${line%% *} "' || screen_fail "the list at $x,$y stayed open"
    "$SCREEN_JUDGE" settle /dev/null "$APP_WIN" >/dev/null
}

# Opens the quantity dialog through "Other Properties" / "Q" of the popup of the item whose ink
# box is X Y W H, the pictures named after NAME; sets DX DY DW DH (the dialog's client area).
open_q() {
    local before line mx my mw sx sy
    before="$(app_windows)"
    click $(($1 + $3 / 2)) $(($2 + $4 / 2)) 3
    line="$(new_window "$before")" || { screen_fail "no popup on the item"; return 1; }
    read -r _ mx my mw _ <<<"$line"
    # Its first entries (Cut, Copy, Delete).
    check text "$(shot "$5-popup")" "$mx" "$my" "$mw" 64
    # "Other Properties", the entry under "Visual Properties", opens its sub-menu; "Q" is its
    # second entry.
    before="$(app_windows)"
    click $((mx + 50)) $((my + 319))
    line="$(new_window "$before")" || { screen_fail "no Other Properties menu"; return 1; }
    read -r _ sx sy _ <<<"$line"
    before="$(app_windows)"
    click $((sx + 20)) $((sy + 33))
    line="$(new_window "$before")" || { screen_fail "Q opened no dialog"; return 1; }
    check_dialog "$line" "Quantity Q" "$5"
}

check() {
    local what=$1
    shift
    local out
    if ! out="$("$SCREEN_JUDGE" "$what" "$@" 2>&1)"; then
        screen_fail "$what $* -> $out"
        return 1
    fi
    screen_log "ok: $what ${*##*/} -> $out"
}

expect() {
    local text=$1
    shift
    if eval "$@"; then
        screen_log "ok: $text"
    else
        screen_fail "$text"
    fi
}
