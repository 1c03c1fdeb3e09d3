#!/usr/bin/env bash
# The program at a screen size of the user's (--size=): a window of that
# size, full screen over a desktop of another shape without a mode switch
# (the picture letterboxed, not stretched), a window larger than the desktop
# made smaller, and sizes the show cannot draw refused before any window.
#
#   e2e_sizes.sh PROGRAM OUTPUT_DIR SCENARIO
#
# Scenarios: window-1440, desktop-yes, too-large, refused.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh" "$1" "$2" "sizes-$3"

# The window's line in xwininfo's tree has its size and place: "WxH+X+Y".
window_geometry() {
  xwininfo -root -tree | grep -E "$SHOW_WINDOW" | grep -oE ' [0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ ' |
    head -n1 | tr -d ' '
}

# rows_black PICTURE TOP HEIGHT: nothing lit in that band of rows.
rows_black() {
  [ "$(convert "$1" -crop "x$3+0+$2" +repage -format '%[fx:maxima]' info:)" = 0 ]
}

# The lit pixels' bounding box in a picture: "WxH+X+Y".
lit_box() {
  convert "$1" -fuzz 2% -trim -format '%wx%h%O' info:
}

# show_at SCREEN KEY WINDOW_LINE ARGS...: the show started with ARGS on a
# screen of that size, the question answered with KEY, until its window is
# up and the state channel has said WINDOW_LINE ("window 2560x1440 windowed");
# sets window and geometry.
show_at() {
  local screen=$1 key=$2 line=$3
  shift 3
  start_screen "$screen"
  show_args=("$@")
  start_show
  answer_question "$key"
  window=$(find_window "$SHOW_WINDOW" 30) || fail "no show window"
  wait_for_state "^$line\$" 30 >/dev/null ||
    fail "the show did not report '$line': $(grep '^window' "$state")"
  geometry=$(window_geometry)
}

case "$3" in
  window-1440)
    show_at 2880x1620 Escape 'window 2560x1440 windowed' --size=2560x1440 --t=4
    echo "e2e: --size=2560x1440 opened a window at $geometry"
    [ "${geometry%%+*}" = 2560x1440 ] || fail "the window is $geometry, not 2560x1440"
    wait_for_emblem emblem 180
    echo "e2e: the emblem at 2560x1440: lit box $(lit_box "$out/emblem.png")"
    quit_with_escape "$window" "2560x1440, "
    ;;

  desktop-yes)
    # A 16:10 desktop: the largest 16:9 screen in it is 2560x1440, with bars
    # of 80 rows above and below.
    show_at 2560x1600 Return 'window 2560x1440 desktop' --size=desktop --t=4
    echo "e2e: --size=desktop with Yes: a window at $geometry"
    [ "$geometry" = 2560x1600+0+0 ] || fail "the window is $geometry, not the whole 2560x1600 desktop"
    is_fullscreen "$window" || fail "Yes did not make the show full screen"
    # No mode switch: the screen keeps the desktop's size.
    xwininfo -root | grep -qE 'geometry 2560x1600' || fail "the desktop's mode changed"
    wait_for_emblem emblem 180
    box=$(lit_box "$out/emblem.png")
    echo "e2e: the emblem over a 2560x1600 desktop: lit box $box"
    rows_black "$out/emblem.png" 0 80 || fail "the bar above the picture is not black"
    rows_black "$out/emblem.png" 1520 80 || fail "the bar below the picture is not black"
    # The picture sits in the middle of the desktop: the emblem centred on it.
    read -r w h x y < <(sed -E 's/[x+]/ /g' <<<"$box")
    off_x=$((2 * x + w - 2560))
    off_y=$((2 * y + h - 1600))
    if [ "${off_x#-}" -gt 40 ] || [ "${off_y#-}" -gt 40 ]; then
      fail "the emblem ($box) is not in the middle of the desktop"
    fi
    quit_with_escape "$window" "over the desktop, "
    ;;

  too-large)
    show_at 1920x1080 Escape 'window 1920x1080 windowed' --size=3840x2160 --t=4
    grep -q '^resized 3840x2160 is larger than the desktop.s 1920x1080$' "$state" ||
      fail "the show did not say the window was made smaller"
    grep -q 'larger than the desktop' "$out/show.log" || fail "nothing said on the standard error"
    echo "e2e: $(grep '^resized' "$state")"
    # A few frames first, so that Esc is timed against frames of this size.
    wait_for_show_time 6 120 >/dev/null || fail "the show never reached 6 s"
    quit_with_escape "$window" "made smaller, "
    ;;

  refused)
    start_screen 1280x720
    for size in abc 100x100 99999x99999 1920x1200 ''; do
      show_args=("--size=$size")
      rm -f "$state"
      start_show
      wait_for_exit 10
      rc=$?
      said=$(head -n1 "$out/show.log")
      echo "e2e: --size=$size: exit code $rc, said: $said"
      [ "$rc" = 5 ] || fail "--size=$size ended with $rc, not 5"
      grep -q -- "--size=$size" <<<"$said" || fail "--size=$size: the message does not name it"
      grep -q '^rejected ' "$state" || fail "--size=$size: no 'rejected' state"
      ! grep -q '^question' "$state" || fail "--size=$size: the question was asked anyway"
      windows=$(xwininfo -root -tree | grep -cE '^ *0x[0-9a-f]+ "')
      [ "$windows" = 0 ] || fail "--size=$size: a window was made"
    done
    ;;

  *) fail "unknown scenario" ;;
esac
echo "e2e sizes-$3: PASS"
