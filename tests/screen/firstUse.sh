#!/usr/bin/env bash
# A new user's first session, as a person meets it.
source "$(dirname "$0")/screenSession.sh"
screen_begin "$@"
app_start
shot main >/dev/null
screen_end
