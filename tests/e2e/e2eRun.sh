#!/usr/bin/env bash
# Runs the end-to-end program test twice on one fresh user folder, each time on a fresh Xvfb
# server with the X11 platform plugin: the first run builds and saves a doc and quits, the second
# starts again and checks that the doc shows what was saved. A third start links an item of that
# doc to a new doc, prints and exports the library as a package; a fourth, on a second fresh user
# folder, imports the package; a fifth opens and closes a slot window and ends with one open; the
# last ones open the modal doc windows.
set -euo pipefail
program="$1"
top="$(mktemp -d)"
trap 'rm -rf "$top"' EXIT
shared="$top/shared"
mkdir -p "$shared"
freshHome() {
  mkdir -p "$1/.config" "$1/.cache" "$1/.local/share" "$1/runtime"
  chmod 700 "$1/runtime"
}
home="$top/home"
freshHome "$home"
xvfbRun="$(dirname "$0")/../trevix/uikit/ui/xvfbRun.sh"
run() {
  "$xvfbRun" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
    XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/runtime" \
    TREVIX_TEST_QUIT_MS=${E2E_QUIT_MS:-90000} E2E_STATE="$home/e2e-objects.bin" E2E_SHARED="$shared" \
    "$program" "--gtest_filter=$1"
}
run 'MainWindowE2E.BuildASaveAndQuit'
run 'MainWindowE2E.StartAgainShowsTheSameObjects'
run 'MainWindowE2E.LinkFollowPrintAndExport'
home="$top/home2"
freshHome "$home"
run 'MainWindowE2E.ImportIntoAFreshUserFolder'
run 'MainWindowE2E.SlotWindowsAreFreedWhenTheyCloseAndAtTheEnd'
run 'WindowModesE2E.StartUpInstallsWhatTheWindowsOpen'
run 'WindowModesE2E.TheTextureChoiceShowsTheTexturesDialog'
run 'WindowModesE2E.TheSelectDocumentViewAndThePicker'
run 'WindowModesE2E.SlidesOpenTheSlideDocEditor'
