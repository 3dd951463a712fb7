#!/usr/bin/env bash
# Runs a test program on a fresh Xvfb server with the X11 platform plugin, as a person's session
# would be: a new, empty user folder and no settings from the machine. Extra environment comes as
# NAME=value arguments before the program.
set -euo pipefail
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/runtime"
chmod 700 "$home/runtime"
envs=()
while [[ $# -gt 0 && "$1" == *=* ]]; do envs+=("$1"); shift; done
exec env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=xcb "${envs[@]}" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
