#!/usr/bin/env bash
# Runs end-to-end tests as a person's session meets the program, in a screen session
# (tests/screen/screenSession.sh): a fresh Xvfb server with the openbox window manager (with
# --compositor also the xcompmgr compositor), the X11 platform plugin and a fresh user folder; the
# tests move and click the pointer through the X server (xdotool) and take pictures of the root
# window. The gtest filters named after the program run one after the other on the same user
# folder and the same server. The session's logs and the tests' pictures stay in SCREEN_ARTEFACTS.
#   e2ePersonRun.sh [--compositor] <program> <filter>...
compositor=()
if [[ "${1:-}" == --compositor ]]; then
  compositor=(--compositor)
  shift
fi
program="$1"
shift
source "$(dirname "$0")/../screen/screenSession.sh"
# The session starts only once the window manager (and the compositor) run: without one, nothing
# gives a window the input back after a dialog over it closes.
screen_begin "${compositor[@]}"
for filter in "$@"; do
  (app_exec env TREVIX_TEST_QUIT_MS=${E2E_QUIT_MS:-90000} E2E_STATE="$SCREEN_HOME/e2e-objects.bin" \
      E2E_ARTIFACTS="$SCREEN_ARTEFACTS" "$program" "--gtest_filter=$filter") || { screen_fail "$filter"; break; }
done
screen_end
