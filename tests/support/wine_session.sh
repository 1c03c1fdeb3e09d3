# shellcheck shell=bash
# Shared by the scripts that run a Windows program under Wine on a virtual X
# display of their own (tests/windows/wine_show.sh, tests/release/wine_dpi.sh):
# the Wine prefix they run in and its teardown. Defines functions only; the
# globals show_pid and xvfb_pid are x_session.sh's.

# use_wine_prefix PREFIX: every wine command after it runs in PREFIX, a 64-bit
# one, with no Mono or Gecko download prompts and through X alone.
use_wine_prefix() {
  export WINEPREFIX=$1
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  unset WAYLAND_DISPLAY
}

# stop_wine_session: the show, the prefix's own server and with it whatever of
# the show is left, then the display; each run ends by it, and may start
# another after.
stop_wine_session() {
  [ -n "$show_pid" ] && kill "$show_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  show_pid=""
  xvfb_pid=""
}
