#!/usr/bin/env bash
# What the show does when things go wrong around it: each case runs the real
# program, brings the fault about, and checks what the user sees (the box or
# the message), the exit code, and that it ends within 2 s of the trigger.
#
#   e2e_faults.sh PROGRAM OUTPUT_DIR SCENARIO [SECONDS]
#
# Scenarios:
#   no-display       Neither DISPLAY nor WAYLAND_DISPLAY: no box can be shown,
#                    so "Window init fail" and its text go to the standard
#                    error; exit code 2.
#   lost-display     DISPLAY names a server that is not there: the same.
#   gl-3.2           An OpenGL 3.2 context, one short of what the show needs:
#                    the "System init fail" box after teardown, closed with
#                    Return; exit code 3.
#   esc-loading      Esc pressed as soon as the window appears, while the
#                    loading screen is up: the show ends with exit code 0.
#   close SECONDS    No to the question, the show started at that show time
#                    (--t=SECONDS: the scene there, without the minutes
#                    before it), then the close box (WM_DELETE_WINDOW) a second
#                    of show time later: exit code 0.
#   sigterm, sigint  Full screen, then the signal at 3 s of show time: the
#                    same clean shutdown as Esc (exit code 0, the window gone,
#                    the screen in its own mode).
#   focus            Full screen, another window raised and focused, then the
#                    show's again: the show keeps running full screen in its
#                    mode; Esc ends it and leaves the screen in its own mode.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh" "$@"
argument=${4:-}

# The message of a start-up failure where no box can be shown.
expect_message_on_stderr() {
  local caption=$1
  grep -q "^$caption: OpenGL 3.0 not supported, update your drivers buddy!" "$out/show.log" ||
    fail "no \"$caption\" message on the standard error"
  echo "e2e: \"$caption\" went to the standard error: $(grep "^$caption" "$out/show.log")"
}

screen_size() { xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

# The show in full screen on a screen of its size, the emblem up.
start_full_screen_show() {
  start_screen "$SHOW_SIZE"
  start_show
  answer_question Return
  window=$(find_window "$SHOW_WINDOW" 30) || fail "no show window"
  is_fullscreen "$window" || fail "Yes did not make the show full screen"
  wait_for_emblem emblem 120
}

expect_screen_back() {
  local size
  size=$(screen_size)
  [ "$size" = "$SHOW_SIZE" ] || fail "the screen is left at $size, not its own $SHOW_SIZE"
  xwininfo -root -tree | grep -qE "$SHOW_WINDOW" && fail "the show's window is still there"
  echo "e2e: the screen is back in its own mode ($size), no window of the show left"
}

case "$scenario" in
  no-display | lost-display)
    if [ "$scenario" = no-display ]; then
      unset DISPLAY
    else
      # A display number nobody serves.
      for n in $(seq 900 999); do [ -e "/tmp/.X11-unix/X$n" ] || break; done
      export DISPLAY=":$n"
    fi
    unset WAYLAND_DISPLAY
    started=$(now)
    TESSEL_STATE=$state "$program" >"$out/show.log" 2>&1 &
    show_pid=$!
    expect_exit_within "$started" 2000 "start with DISPLAY=${DISPLAY:-(unset)}" 2
    expect_message_on_stderr "Window init fail"
    ;;

  gl-3.2)
    start_screen "$SHOW_SIZE"
    export MESA_GL_VERSION_OVERRIDE=3.2COMPAT
    start_show
    answer_question Escape
    box=$(find_window '"System init fail": \(\)' 30) || fail "no \"System init fail\" box"
    shot failure_box
    press "$box" Return
    expect_exit_within "$(now)" 2000 "Return in the \"System init fail\" box" 3
    ;;

  esc-loading)
    start_screen "$SHOW_SIZE"
    start_show
    answer_question Escape
    window=$(find_window "$SHOW_WINDOW" 30) || fail "no show window"
    press "$window" Escape
    pressed=$(now)
    shot after_esc
    expect_exit_within "$pressed" 2000 "Esc during the loading screen"
    ;;

  close)
    [ -n "$argument" ] || fail "close needs a show time in seconds"
    start_screen "$SHOW_SIZE"
    show_args=("--t=$argument")
    start_show
    answer_question Escape
    window=$(find_window "$SHOW_WINDOW" 30) || fail "no show window"
    scene=$(scene_at "$argument")
    wait_for_state "^scene $scene " 120 >/dev/null ||
      fail "the show did not start in $scene at ${argument} s: $(grep '^scene' "$state")"
    wait_for_show_time $((argument + 1)) 120 >/dev/null || fail "the show never reached $((argument + 1)) s"
    shot "before_close_${argument}s"
    "$CLOSE_REQUEST" "$window" || fail "could not send the close request"
    expect_exit_within "$(now)" 2000 "the close box in $scene at $(latest_show_time) s"
    ;;

  sigterm | sigint)
    start_full_screen_show
    wait_for_show_time 3 120 >/dev/null || fail "the show never reached 3 s"
    signal=${scenario#sig}
    kill "-${signal^^}" "$show_pid"
    expect_exit_within "$(now)" 2000 "SIG${signal^^}"
    expect_screen_back
    ;;

  focus)
    start_full_screen_show
    # Another program's window takes the focus, as after Alt+Tab.
    xmessage -geometry 300x80+10+10 "another program" &
    other=$!
    other_window=$(find_window '"xmessage"' 10) || fail "no other window"
    xdotool windowraise "$other_window" windowfocus "$other_window"
    # A second of the show behind the other window: it plays on.
    wait_for_show_time "$(awk -v t="$(latest_show_time)" 'BEGIN {print t + 1}')" 60 >/dev/null ||
      fail "the show stopped when it lost the focus"
    shot other_in_front
    kill -0 "$show_pid" 2>/dev/null || fail "the show ended when it lost the focus"
    is_fullscreen "$window" || fail "the show left full screen when it lost the focus"
    xdotool windowraise "$window" windowfocus "$window"
    back=$(awk -v t="$(latest_show_time)" 'BEGIN {print t + 1}')
    wait_for_picture show_again "$back" 20 is_emblem 60 >/dev/null
    is_fullscreen "$window" || fail "the show is not full screen again"
    xwininfo -root -tree | grep -E "$SHOW_WINDOW" | grep -q " $SHOW_SIZE+0+0 " ||
      fail "the show no longer covers the screen"
    [ "$(screen_size)" = "$SHOW_SIZE" ] || fail "the screen is at $(screen_size)"
    echo "e2e: focus lost and regained: still full screen over $SHOW_SIZE, the show still running"
    kill "$other" 2>/dev/null
    quit_with_escape "$window" "after the focus came back, "
    expect_screen_back
    ;;

  *)
    echo "e2e: unknown scenario $scenario"
    exit 2
    ;;
esac

echo "e2e $scenario${argument:+ $argument}: PASS"
