#!/usr/bin/env bash
# Runs end-to-end tests as a person's session meets the program: a fresh Xvfb server with the
# openbox window manager (with --compositor also the xcompmgr compositor), the X11 platform plugin
# and a fresh user folder; the tests move and click the pointer through the X server (xdotool)
# and take pictures of the root window. The gtest filters named after the program run one after
# the other on the same user folder and the same server.
#   e2ePersonRun.sh [--compositor] <program> <filter>...
set -euo pipefail
compositor=0
if [[ "${1:-}" == --compositor ]]; then
  compositor=1
  shift
fi
program="$1"
shift
top="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$top"
}
trap cleanup EXIT
home="$top/home"
mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/runtime"
chmod 700 "$home/runtime"

# The server picks a free display itself and names it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$top/display" 2>"$top/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s "$top/display" ]] && break; sleep 0.05; done
display=":$(head -n1 "$top/display")"
export DISPLAY="$display"
unset WAYLAND_DISPLAY
openbox --sm-disable >"$top/openbox.log" 2>&1 &
pids+=($!)
# The window manager is up once it names itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done
if [[ $compositor == 1 ]]; then
  xcompmgr >"$top/xcompmgr.log" 2>&1 &
  pids+=($!)
  sleep 0.3
fi
status=0
for filter in "$@"; do
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
      XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb \
      TREVIX_TEST_QUIT_MS=${E2E_QUIT_MS:-90000} E2E_STATE="$home/e2e-objects.bin" \
      "$program" "--gtest_filter=$filter" || status=$?
  [[ $status == 0 ]] || break
done
exit $status
