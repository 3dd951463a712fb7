#!/usr/bin/env bash
# Runs a test program on a fresh Xvfb server with a window manager (openbox), and with "compositor"
# also a compositing manager (xcompmgr), from a fresh user folder. The program waits for the
# window manager itself (TREVIX_XTEST_WM); TREVIX_XTEST_SUFFIX names the run's screenshots.
# Usage: xvfbWmRun.sh wm|compositor PROGRAM [ARGS...]
set -euo pipefail
mode="$1"
shift
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/runtime"
chmod 700 "$home/runtime"
suffix="-wm"
[ "$mode" = compositor ] && suffix="-wm-compositor"
# Inside the server's session: the managers start, the program runs, the managers end with it.
session='openbox --sm-disable & wm=$!
if [ "$0" = compositor ]; then xcompmgr & cm=$!; fi
set +e; "$@"; rc=$?
kill $wm ${cm:-} 2>/dev/null; wait 2>/dev/null
exit $rc'
exec env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/runtime" \
    TREVIX_XTEST_WM=1 TREVIX_XTEST_SUFFIX="$suffix" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c "$session" "$mode" "$@"
