#!/usr/bin/env bash
# Runs a test program on a fresh Xvfb server with the X11 platform plugin, as a person's session
# would be: a new, empty user folder and no settings from the machine. Extra environment comes as
# NAME=value arguments before the program (they may name another user folder).
# The server picks a free display number itself and writes it to a descriptor, so runs started at
# the same moment never meet on one display, as they could when each looked for a free number
# first and then started its server.
set -euo pipefail
home="$(mktemp -d)"
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/runtime"
chmod 700 "$home/runtime"
envs=()
while [[ $# -gt 0 && "$1" == *=* ]]; do envs+=("$1"); shift; done
exec {displayFd}<> <(:)
Xvfb -displayfd "$displayFd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$home/xvfb.log" 2>&1 &
server=$!
display=
if ! read -r -t 60 -u "$displayFd" display; then
  echo "xvfbRun: Xvfb did not start" >&2
  cat "$home/xvfb.log" >&2
  exit 1
fi
exec {displayFd}<&-
status=0
env -u WAYLAND_DISPLAY DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=xcb "${envs[@]}" "$@" || status=$?
exit "$status"
