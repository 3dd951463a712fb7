#!/usr/bin/env bash
# Ending on a full disk, as a person meets it: the user folder lies on a small file system of its
# own; text typed into a second item cannot be saved once the disk is full, so the end tells it
# with the free-space warning and asks " End? " again; No keeps the program with the text shown.
# With room again the end saves, and the next start shows both texts.
#
# Making a file system needs the right to mount: the script mounts as root, or in a user and mount
# namespace of its own (unshare); where neither may be done, it is skipped (exit code 77).
if [ -z "${FULL_DISK_NAMESPACE:-}" ] && [ "$(id -u)" != 0 ]; then
    if unshare -rm true 2>/dev/null; then
        FULL_DISK_NAMESPACE=1 exec unshare -rm bash "$0" "$@"
    fi
    echo "screen: no right to mount a file system here: skipped" >&2
    exit 77
fi
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"

DISK="$SCREEN_TOP/disk"
mkdir -p "$DISK"
if ! mount -t tmpfs -o size=32m tmpfs "$DISK" 2>/dev/null; then
    screen_cleanup
    trap - EXIT
    echo "screen: no right to mount a file system here: skipped" >&2
    exit 77
fi
# The program ends before its file system goes.
eval "session_$(declare -f screen_cleanup)"
screen_cleanup() {
    if [ -n "$APP_PID" ]; then
        kill "$APP_PID" 2>/dev/null
        wait "$APP_PID" 2>/dev/null
        APP_PID=""
    fi
    umount "$DISK" 2>/dev/null
    session_screen_cleanup
}
screen_fresh_home "$DISK/home"

firstX=300 firstY=200 secondX=300 secondY=320
freeSpace="Insufficient free space"

# ---- the first text, saved by the end
app_start || screen_end
click $((APP_X + firstX)) $((APP_Y + firstY))
keys Insert
typed "First text"
app_end first

# ---- the second text on a full disk
app_start || screen_end
click $((APP_X + secondX)) $((APP_Y + secondY))
keys Insert
typed "Second text"
typedPic="$(shot second-typed)"
check text "$typedPic" $((APP_X + secondX - 10)) $((APP_Y + secondY - 25)) 200 50
dd if=/dev/zero of="$DISK/fill" bs=1M >/dev/null 2>&1
dd if=/dev/zero of="$DISK/fill-rest" bs=4k >/dev/null 2>&1
app_idle
userFiles() { find "$SCREEN_HOME" -type f -exec md5sum {} + | sort -k2; }
filesBefore="$(userFiles)"
xdotool windowactivate --sync "$APP_WIN"
open_and_check endPrompt keys alt+F4
wait_active "$WIN_ID" 'the "End?" prompt'
keys Return
# The warning comes in place of the end.
endId=$WIN_ID
titled() { app_windows | awk -v t="$1" -v not="${2:-}" '$6 == 0 && $1 != not && $7 == t' | head -1; }
wait_until "$SCREEN_PATIENCE" '! kill -0 "$APP_PID" || [ -n "$(titled Information)" ]'
if line="$(titled Information)" && [ -n "$line" ]; then
    read -r warnId _ <<<"$line"
    check_dialog "$line" "Information" warning
    expect "the failed save is told" 'wait_active "$warnId" "the free-space warning"'
    keys Return
    wait_until "$SCREEN_PATIENCE" '[ -n "$(titled Confirm "$endId")" ]'
    if line="$(titled Confirm "$endId")" && [ -n "$line" ]; then
        read -r askId _ <<<"$line"
        check_dialog "$line" "Confirm" endAgain
        wait_active "$askId" 'the second "End?" prompt'
        keys Escape
    else
        screen_fail "no second \"End?\" prompt after the warning"
    fi
else
    screen_fail "the failed save ended the program without a word"
fi
wait_until "$SCREEN_PATIENCE" '[ "$(app_windows | wc -l)" -eq 1 ]'
expect "No keeps the program running" 'kill -0 "$APP_PID"'
filesAfter="$(userFiles)"
expect "the failed save leaves every file as it was: $(diff <(echo "$filesBefore") <(echo "$filesAfter") | tr '\n' ' ')" \
    '[ "$filesBefore" = "$filesAfter" ]'
kept="$(shot kept)"
check text "$kept" $((APP_X + secondX - 10)) $((APP_Y + secondY - 25)) 200 50

# ---- with room again the end saves
rm -f "$DISK/fill" "$DISK/fill-rest"
app_end "room again"

# ---- the next start shows both texts
app_start || screen_end
restarted="$(shot restarted)"
check text "$restarted" $((APP_X + firstX - 10)) $((APP_Y + firstY - 25)) 200 50
check text "$restarted" $((APP_X + secondX - 10)) $((APP_Y + secondY - 25)) 200 50

screen_end
