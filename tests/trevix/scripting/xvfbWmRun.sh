#!/usr/bin/env bash
# Runs a test program in a screen session (tests/screen/screenSession.sh): a fresh Xvfb server
# with a window manager, with "compositor" also a compositing manager, and a fresh user folder.
# TREVIX_XTEST_SUFFIX names the run's screenshots.
# Usage: xvfbWmRun.sh wm|compositor PROGRAM [ARGS...]
mode="$1"
shift
source "$(dirname "$0")/../../screen/screenSession.sh"
if [ "$mode" = compositor ]; then
    screen_begin --compositor
    suffix="-wm-compositor"
else
    screen_begin
    suffix="-wm"
fi
(app_exec env TREVIX_XTEST_SUFFIX="$suffix" "$@") || screen_fail "$(basename "$1") failed"
screen_end
