#!/usr/bin/env bash
# Runs a show program end to end on a virtual X display of its own and drives
# it with the keyboard, as a user would.
#
#   e2e_show.sh PROGRAM OUTPUT_DIR SCENARIO
#
# Scenarios:
#   esc          No to the question (a window centred on a screen of the
#                program's size, twice that for tessel1080), screenshots of
#                the loading screen if caught and of the emblem at about 1,
#                1.5 and 5 s, then Esc: exit code 0 within a second.
#   fullscreen   Yes on a screen of the program's size: a borderless window
#                over the whole screen, the emblem, then Esc: exit code 0
#                within a second.
#   window-fail  Yes on a 1920x1080 screen that has no 1280x720 mode: the
#                "Window init fail" box after teardown, closed with Return.
#   system-fail  An OpenGL 3.0 context (Mesa's version override): the
#                "System init fail" box after teardown, closed with Escape.
#   full-run     No to the question, with no audio device, then nothing: the
#                show runs silent and ends by itself 140 s after it started,
#                with exit code 0.
#   own-box-yes  A screen with no X core fonts, so SDL cannot show its box:
#                the question comes in our own box (screenshot), Return says
#                Yes, full screen follows; then Esc.
#   own-box-no   The same, answered with Escape: a window, then Esc.
#   own-box-system-fail
#                No X core fonts and an OpenGL 3.0 context: the question and
#                then the "System init fail" box, both our own, the failure
#                closed with Return: exit code 0. Run through xtrace: the
#                show sends no X event to a window of its own, since such an
#                event may reach the server after the window is gone, and
#                the server's BadWindow then ends the program.
#
# Exit code 77 (skipped) when the X tools are missing.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh" "$@"

case "$scenario" in
  esc)
    # The larger build on a larger screen, so that centring shows.
    if [ "$SHOW_W" = 1280 ]; then screen_w=1280 screen_h=720; else screen_w=2560 screen_h=1440; fi
    start_screen "${screen_w}x${screen_h}"
    start_show
    answer_question Escape
    window=$(find_window "$SHOW_WINDOW" 30) || fail "no show window"
    at="+$(((screen_w - SHOW_W) / 2))+$(((screen_h - SHOW_H) / 2))"
    xwininfo -root -tree | grep -E "$SHOW_WINDOW" | grep -q " $SHOW_SIZE$at " ||
      fail "the window is not $SHOW_SIZE centred on the ${screen_w}x${screen_h} screen"
    is_fullscreen "$window" && fail "No made the show full screen"
    times=$(wait_for_green) || fail "the emblem never showed up green"
    green_at=${times#* }
    [ -e "$out/loading.png" ] && echo "e2e: caught the loading screen"

    # Half a second later the slab is still on its way (kept to look at; a
    # slow frame rate under load may already show it settled).
    sleep_until $((green_at + 500))
    shot emblem_1_5s

    sleep_until $((green_at + 4000))
    shot emblem_5s
    is_cyan "$out/emblem_5s.png" || fail "not cyan at about 5 s: $(channel_maxima "$out/emblem_5s.png")"

    quit_with_escape "$window" ""
    ;;

  fullscreen)
    start_screen "$SHOW_SIZE"
    start_show
    answer_question Return
    window=$(find_window "$SHOW_WINDOW" 30) || fail "no show window"
    xwininfo -root -tree | grep -E "$SHOW_WINDOW" | grep -q " $SHOW_SIZE+0+0 " ||
      fail "the window does not cover the screen"
    is_fullscreen "$window" || fail "Yes did not make the show full screen"
    wait_for_green >/dev/null || fail "the emblem never showed up green"
    quit_with_escape "$window" "full screen, "
    ;;

  window-fail | system-fail)
    if [ "$scenario" = window-fail ]; then
      start_screen 1920x1080
      start_show
      answer_question Return
      caption="Window init fail"
      key=Return
    else
      start_screen 1280x720
      export MESA_GL_VERSION_OVERRIDE=3.0
      start_show
      answer_question Escape
      caption="System init fail"
      key=Escape
    fi
    box=$(find_window "\"$caption\": \\(\\)" 30) || fail "no \"$caption\" box"
    shot failure_box
    # Torn down first: the box is the only window left.
    sleep 0.2
    windows=$(xwininfo -root -tree | grep -cE '^ *0x[0-9a-f]+ "')
    [ "$windows" = 1 ] || fail "the show's window is still there beside the box"
    press "$box" "$key"
    wait_for_exit 5
    rc=$?
    echo "e2e: \"$caption\" shown after teardown, closed with $key, exit code $rc"
    [ "$rc" = 0 ] || fail "exit code $rc"
    ;;

  full-run)
    start_screen 1280x720
    # No audio device at all: the show plays silent on its own clock.
    export SDL_AUDIODRIVER=no-such-device
    start_show
    answer_question Escape
    find_window "$SHOW_WINDOW" 30 >/dev/null || fail "no show window"
    times=$(wait_for_green) || fail "the emblem never showed up green"
    # The first green frame comes 0.99 to about 1.07 s into the show.
    earliest_start=$((${times% *} - 1070))
    latest_start=$((${times#* } - 990))
    # One look at each later scene, seconds away from its cues at 24, 46.5,
    # 69.5, 96, 100 and 133 s.
    check_scene "$latest_start" 35 cube is_red_cube
    check_scene "$latest_start" 58 sea is_sea
    check_scene "$latest_start" 85 creature is_creature
    check_scene "$latest_start" 115 stars_with_credits is_stars_with_text
    check_scene "$latest_start" 137 stars_after_fade is_stars_only
    wait_for_exit 200
    rc=$?
    ended=$(now)
    longest=$((ended - earliest_start))
    shortest=$((ended - latest_start))
    echo "e2e: the show ended by itself between $(seconds "$shortest")s and" \
      "$(seconds "$longest")s after it started, exit code $rc"
    [ "$rc" = 0 ] || fail "exit code $rc"
    if [ "$longest" -lt 140000 ] || [ "$shortest" -gt 141500 ]; then
      fail "ended outside 140..141 s of show time"
    fi
    ;;

  own-box-yes)
    start_screen 1280x720 built-ins
    start_show
    answer_question Return "$OWN_QUESTION"
    window=$(find_window "$SHOW_WINDOW.* 1280x720\+" 30) || fail "no show window"
    xwininfo -root -tree | grep -E "$SHOW_WINDOW" | grep -q ' 1280x720+0+0 ' ||
      fail "the window does not cover the screen"
    is_fullscreen "$window" || fail "Yes in our box did not make the show full screen"
    wait_for_green >/dev/null || fail "the emblem never showed up green"
    quit_with_escape "$window" "after our box, full screen, "
    ;;

  own-box-no)
    start_screen 1920x1080 built-ins
    start_show
    answer_question Escape "$OWN_QUESTION"
    window=$(find_window "$SHOW_WINDOW.* 1280x720\+" 30) || fail "no show window"
    xwininfo -root -tree | grep -E "$SHOW_WINDOW" | grep -q ' 1280x720+320+180 ' ||
      fail "the window is not 1280x720 centred on the 1920x1080 screen"
    is_fullscreen "$window" && fail "No in our box made the show full screen"
    wait_for_green >/dev/null || fail "the emblem never showed up green"
    quit_with_escape "$window" "after our box, windowed, "
    ;;

  own-box-system-fail)
    start_screen 1280x720 built-ins
    export MESA_GL_VERSION_OVERRIDE=3.0
    start_show_traced
    answer_question Escape "$OWN_QUESTION"
    box=$(find_window '"System init fail": \("tessel' 30) || fail "no \"System init fail\" box of our own"
    look_at_own_box "$box" failure
    windows=$(xwininfo -root -tree | grep -cE '^ *0x[0-9a-f]+ "')
    [ "$windows" = 1 ] || fail "the show's window is still there beside the box"
    press "$box" Return
    wait_for_exit 5
    rc=$?
    echo "e2e: our \"System init fail\" box shown after teardown, closed with Return, exit code $rc"
    [ "$rc" = 0 ] || fail "exit code $rc"
    root=$(xwininfo -root | awk '/Window id:/ {print $4}')
    sent=$(grep -E 'Request\(25\): SendEvent' "$out/x-requests.log" | grep -vE "destination=0x0*${root#0x} ")
    [ -z "$sent" ] || fail "the show sent X events to its own windows: $sent"
    echo "e2e: the show sent no X event to a window of its own"
    ;;

  *)
    echo "e2e: unknown scenario $scenario"
    exit 2
    ;;
esac

echo "e2e $scenario: PASS"
