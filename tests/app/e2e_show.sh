#!/usr/bin/env bash
# Runs a show program end to end on a virtual X display of its own and drives
# it with the keyboard, as a user would. Every wait is on the show's state
# channel (TESSEL_STATE): screenshots are taken at the show times it reports,
# and a look is checked over seconds of show time, not on one frame.
#
#   e2e_show.sh PROGRAM OUTPUT_DIR SCENARIO
#
# Scenarios:
#   esc          No to the question (a window centred on a screen of the
#                program's size, twice that for tessel1080), screenshots of
#                the loading screen if caught, of the emblem from 1.5 s and
#                cyan from 5 s of show time, then Esc: exit code 0 within a
#                second.
#   fullscreen   Yes on a screen of the program's size: a borderless window
#                over the whole screen, the emblem, then Esc: exit code 0
#                within a second.
#   window-fail  Yes on a 1920x1080 screen that has no 1280x720 mode: the
#                "Window init fail" box after teardown, closed with Return:
#                exit code 2.
#   system-fail  An OpenGL 3.0 context (Mesa's version override): the
#                "System init fail" box after teardown, closed with Escape:
#                exit code 3.
#   full-run     No to the question, with no audio device, then nothing: the
#                show runs silent from its start, a look at each scene, and
#                ends by itself at 140 s of show time, with exit code 0.
#   own-box-yes  A screen with no X core fonts, so SDL cannot show its box:
#                the question comes in our own box (screenshot), Return says
#                Yes, full screen follows; then Esc.
#   own-box-no   The same, answered with Escape: a window, then Esc.
#   own-box-system-fail
#                No X core fonts and an OpenGL 3.0 context: the question and
#                then the "System init fail" box, both our own, the failure
#                closed with Return: exit code 3. Run through xtrace: the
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
    wait_for_state '^window [0-9]+x[0-9]+ windowed$' 30 >/dev/null || fail "the show did not report its window"
    catch_loading_screen

    # The slab on its way (kept to look at: a slow frame rate may already show
    # it settled), then the emblem swirling cyan.
    wait_for_emblem emblem_1_5s 120
    # Cyan once the cubes swirl, through dark moments as they turn in depth.
    at=$(wait_for_picture emblem_5s 5 20 is_cyan 120)
    echo "e2e: the emblem cyan at ${at} s"

    quit_with_escape "$window" ""
    wait_for_state '^quit ' 1 >/dev/null || fail "the show did not report the quit"
    ;;

  fullscreen)
    start_screen "$SHOW_SIZE"
    start_show
    answer_question Return
    window=$(find_window "$SHOW_WINDOW" 30) || fail "no show window"
    xwininfo -root -tree | grep -E "$SHOW_WINDOW" | grep -q " $SHOW_SIZE+0+0 " ||
      fail "the window does not cover the screen"
    is_fullscreen "$window" || fail "Yes did not make the show full screen"
    wait_for_emblem emblem 120
    quit_with_escape "$window" "full screen, "
    ;;

  window-fail | system-fail)
    if [ "$scenario" = window-fail ]; then
      start_screen 1920x1080
      start_show
      answer_question Return
      caption="Window init fail"
      code=2
      key=Return
    else
      start_screen 1280x720
      export MESA_GL_VERSION_OVERRIDE=3.0
      start_show
      answer_question Escape
      caption="System init fail"
      code=3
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
    [ "$rc" = "$code" ] || fail "exit code $rc, not $code"
    grep -qx "failed $caption" "$state" || fail "the show did not report \"failed $caption\""
    ;;

  full-run)
    start_screen 1280x720
    # No audio device at all: the show plays silent on its own clock.
    export SDL_AUDIODRIVER=no-such-device
    start_show
    answer_question Escape
    find_window "$SHOW_WINDOW" 30 >/dev/null || fail "no show window"
    wait_for_emblem emblem 120
    # One look at each later scene, seconds away from its cues at 24, 46.5,
    # 69.5, 96, 100 and 133 s.
    check_scene 35 cube is_red_cube
    check_scene 58 sea is_sea
    check_scene 85 creature is_creature
    check_scene 115 stars_with_credits is_stars_with_text
    check_scene 137 stars_after_fade is_stars_only
    wait_for_exit 200
    rc=$?
    # The step that ends the show is the first to read 140 s or more; a step
    # takes a few hundred milliseconds at most here.
    end=$(awk '$1 == "end" {print $2}' "$state")
    echo "e2e: the show ended by itself at show time ${end:-(none)} s, exit code $rc"
    [ "$rc" = 0 ] || fail "exit code $rc"
    [ -n "$end" ] || fail "the show did not report its end"
    awk -v t="$end" 'BEGIN {exit !(t >= 140 && t < 141.5)}' || fail "ended outside 140..141.5 s of show time"
    for scene in LogoScene SpinningCube SeaScene SquidScene ExplosionScene StarfieldScene; do
      grep -q "^scene $scene " "$state" || fail "the show never reported $scene"
    done
    ;;

  own-box-yes)
    start_screen 1280x720 built-ins
    start_show
    answer_question Return "$OWN_QUESTION"
    window=$(find_window "$SHOW_WINDOW.* 1280x720\+" 30) || fail "no show window"
    xwininfo -root -tree | grep -E "$SHOW_WINDOW" | grep -q ' 1280x720+0+0 ' ||
      fail "the window does not cover the screen"
    is_fullscreen "$window" || fail "Yes in our box did not make the show full screen"
    wait_for_emblem emblem 120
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
    wait_for_emblem emblem 120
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
    rc=$(traced_exit_code)
    echo "e2e: our \"System init fail\" box shown after teardown, closed with Return, exit code $rc"
    [ "$rc" = 3 ] || fail "exit code $rc, not 3"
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
