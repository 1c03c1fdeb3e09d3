#!/usr/bin/env bash
# Runs a Windows build of the show under Wine on a virtual X display of its
# own and drives it with the keyboard, as a user would.
#
#   wine_show.sh PREFIX                            creates the Wine prefix
#   wine_show.sh PREFIX PROGRAM OUTPUT_DIR SCENARIO
#
# Scenarios:
#   esc          N to the question (a window), screenshots of the emblem from
#                1.5 s of show time (green or cyan) and from 5 s (cyan and
#                lit), then Esc: exit code 0 within a second; the cyan
#                picture has the colour shares of the show at 5 s rendered
#                headless on Linux.
#   fullscreen   Y on a 1280x720 screen: the mode switch, a borderless window
#                over the whole screen, the emblem, then Esc.
#   window-fail  Y on a 1920x1080 screen, where Wine offers no 1280x720 mode:
#                the "Window init fail" box after teardown, closed with Return:
#                exit code 2.
#
# The boxes are Windows' own: Y and N answer the question, Return presses OK.
# Wine prints "@ approx N fps" lines (its fps channel) into show.log. The
# waits are on the show's state channel (TESSEL_STATE), which the Windows
# programs write as the Linux ones do.
# Exit code 77 (skipped) when Wine or the X tools are missing.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../support/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/wine_session.sh"
use_wine_prefix "$1"
export WINEDEBUG=-all,+fps
require_tools wine wine wineboot wineserver Xvfb xdotool xwininfo import convert
log_prefix=wine

xvfb_pid=""
show_pid=""
out=${3:-$WINEPREFIX.log}
mkdir -p "$out"
trap stop_wine_session EXIT

fail() {
  echo "wine $scenario: FAIL: $*"
  xwininfo -root -tree 2>/dev/null | grep '^ *0x' | grep -v 'has no name\|Default IME' |
    sed 's/^/  window: /'
  grep -v '^ALSA' "$out/show.log" 2>/dev/null | sed 's/^/  show: /' | tail -20
  tail -n 5 "$state" 2>/dev/null | sed 's/^/  state: /'
  exit 1
}

# A new prefix once per test run: the first start in it takes a while.
if [ $# -eq 1 ]; then
  scenario=prefix
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  start_screen 640x480
  started=$(now)
  wineboot -i >"$out/wineboot.log" 2>&1 || fail "wineboot failed"
  # No window manager runs on the test screens: Wine's windows must not wait
  # for one (a managed window waits a second for the manager on every hide).
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$out/wineboot.log" 2>&1 ||
    fail "could not set Wine's X11 Managed option"
  wineserver -w
  echo "wine: prefix made in $(seconds "$(ms_since "$started")")s"
  exit 0
fi

program=$2
scenario=$4
rm -f "$out"/*.png
state=$out/state.log
rm -f "$state"
[ -d "$WINEPREFIX" ] || fail "no Wine prefix at $WINEPREFIX"

start_show() {
  local state_path
  # The program opens the file by its Windows name (its drive Z: is the root).
  state_path=$(winepath -w "$state" 2>/dev/null) || fail "winepath could not name $state"
  launched=$(now)
  TESSEL_STATE=$state_path wine "$program" "${show_args[@]}" >"$out/show.log" 2>&1 &
  show_pid=$!
}

# Wine names every top-level window after its title, with the program as its
# class; the question box is the small one with the show's title.
show_args=()

TITLE='"bRIGHTMOOR 2011 - Tessel": \("tessel'
SMALL=' [1-9][0-9]{1,2}x[0-9]{1,3}\+'  # under 1000 pixels wide
LARGE=' 1[0-9]{3}x[0-9]{3,4}\+'

answer_question() {
  local key=$1 box
  box=$(find_window "$TITLE" 60 "$SMALL") || fail "no start-up question"
  echo "wine: the question showed $(seconds "$(ms_since "$launched")")s after start"
  # Wine takes a moment to close a box: give each key press a few seconds.
  for _ in 1 2 3; do
    press "$box" "$key"
    for _ in $(seq 1 30); do
      sleep 0.1
      # Wine keeps a closed window's X window, unmapped.
      viewable "$box" || return 0
    done
  done
  fail "the question did not take $key"
}

# Without a window manager Wine draws the window's caption and border itself,
# at the screen's edges: the pictures look at the middle of the screen only.
grab() { import -window root -crop 1200x600+40+60 +repage "$1"; }
grab_file() { convert "$1" -crop 1200x600+40+60 +repage "$2"; }
shot() { grab "$out/$1.png"; }

# "lit cyan green other": the share of the picture that is lit, and how the
# lit pixels split into the emblem's cyan, its approach green and anything else.
colour_shares() {
  convert "$1" -depth 8 txt:- | awk -F'[(),]' 'NR > 1 {
      r = $3; g = $4; b = $5; m = r; if (g > m) m = g; if (b > m) m = b
      n++; if (m < 10) next; lit++
      if (r < 6 && (g - b) * (g - b) < 144) cyan++
      else if (r < 6 && g > b + 12) green++
      else other++ }
    END { if (!lit) lit = 1; printf "%.4f %.3f %.3f %.3f\n", lit / n, cyan / lit, green / lit, other / lit }'
}

# The Windows build's picture against the same show time rendered headless on
# Linux by the capture tool ($CAPTURE), cut the same way: the same scene in
# the same palette, its lit pixels split alike between cyan, green and other.
# How much of the screen is lit differs: the capture's emblem turns and
# swells to the music, and the show under Wine has no sound device, so no
# notes reach it.
same_palette_as_linux() {
  local picture=$1 second=$2 wine_shares linux_shares
  [ -x "${CAPTURE:-}" ] || fail "no capture tool to render the Linux picture (CAPTURE)"
  "$CAPTURE" --size 720 --stills "$second" --frames-dir "$out/linux" >"$out/capture.log" 2>&1 ||
    fail "the capture tool failed: $(tail -n 3 "$out/capture.log")"
  local stills=("$out/linux"/still-*.png) still
  still=${stills[0]}
  grab_file "$still" "$out/linux_${second}s.png"
  wine_shares=$(colour_shares "$picture")
  linux_shares=$(colour_shares "$out/linux_${second}s.png")
  echo "wine: colour shares (lit cyan green other) at ${second} s: Wine $wine_shares, Linux $linux_shares"
  awk -v w="$wine_shares" -v l="$linux_shares" 'BEGIN {
      split(w, a, " "); split(l, b, " ")
      if (a[1] < 0.01 || b[1] < 0.01) exit 1
      for (i = 2; i <= 4; i++) { d = a[i] - b[i]; if (d * d > 0.01) exit 1 }
    }' || fail "the Windows picture's colours do not match Linux's at ${second} s"
}

# The emblem cyan with enough of the screen lit to tell colours apart (1%,
# what same_palette_as_linux needs). Without sound the emblem is smallest
# near 12 s, swung away to a twisted shape in the middle, and even then lights
# 1.8% of the picture: from 5 s to the switch at 24 s every picture passes, so
# the wait never hangs on a moment. (At 2% it failed from 10.4 to 12.6 s, and
# a loaded machine, one picture every few seconds, once took its only
# pictures there.)
lit_cyan() { is_cyan "$1" && colour_shares "$1" | awk '{exit !($1 >= 0.01)}'; }

# What Wine's fps channel said last.
report_frame_rate() {
  grep -o 'approx [0-9.]*fps' "$out/show.log" | tail -n 5 | tr '\n' ' ' | sed 's/^/wine: frame rate: /'
  echo
}

case "$scenario" in
  esc)
    start_screen 1280x720
    start_show
    answer_question n
    window=$(find_window "$TITLE" 60 "$LARGE") || fail "no show window"
    # Longer limits than on Linux: the show comes up slower under Wine.
    wait_for_emblem emblem_1_5s 300
    echo "wine: the emblem showed $(seconds "$(ms_since "$launched")")s after start"
    # Cyan and lit enough to compare: any picture from 5 s to the switch at 24 s
    # passes; the wait fails once the show is past 22 s without one.
    at=$(wait_for_picture emblem_cyan 5 22 lit_cyan 300)
    echo "wine: the emblem cyan at ${at} s"
    quit_with_escape "$window"
    report_frame_rate
    # Against the Linux picture at 5 s, whose lit cubes are many: the palette
    # is the emblem's whatever the moment of its swirl.
    same_palette_as_linux "$out/emblem_cyan.png" 5
    ;;

  fullscreen)
    start_screen 1280x720
    start_show
    answer_question y
    window=$(find_window "$TITLE" 60 ' 1280x720\+0\+0 ') ||
      fail "no borderless window over the whole screen"
    wait_for_emblem fullscreen 300
    quit_with_escape "$window"
    report_frame_rate
    ;;

  window-fail)
    start_screen 1920x1080
    start_show
    answer_question y
    box=$(find_window '"Window init fail"' 60) || fail "no \"Window init fail\" box"
    sleep 0.3
    shot failure_box
    for id in $(xwininfo -root -tree | grep -E "$TITLE" | grep -E "$LARGE" | awk '{print $1}'); do
      viewable "$id" && fail "the show's window is still there beside the box"
    done
    press "$box" Return
    wait_for_exit 10
    rc=$?
    echo "wine: \"Window init fail\" shown after teardown, closed with Return, exit code $rc"
    [ "$rc" = 2 ] || fail "exit code $rc, not 2"
    grep -qx "failed Window init fail" "$state" || fail "the show did not report \"failed Window init fail\""
    ;;

  size-refused)
    # A GUI program has no terminal: what is wrong with --size= comes in a
    # box, before the question, and the program ends with its own code.
    start_screen 1280x720
    show_args=(--size=100x100)
    start_show
    box=$(find_window "$TITLE" 60 "$SMALL") || fail "no box for --size=100x100"
    sleep 0.3
    shot size_box
    grep -q '^rejected --size=100x100: ' "$state" || fail "the show did not report the size rejected"
    ! grep -q '^question' "$state" || fail "the question was asked before the box"
    press "$box" Return
    wait_for_exit 10
    rc=$?
    echo "wine: --size=100x100 said in a box ($(grep '^rejected' "$state")), exit code $rc"
    [ "$rc" = 5 ] || fail "exit code $rc, not 5"
    ;;

  *)
    echo "wine: unknown scenario $scenario"
    exit 2
    ;;
esac

echo "wine $scenario: PASS"
