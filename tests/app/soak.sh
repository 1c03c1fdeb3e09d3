#!/usr/bin/env bash
# Twenty whole shows in a row, as a party's compo machine would run it: each
# answered No and left alone to its own exit at 140 s. Each must end with
# exit code 0, leave no process and no X client behind, and peak at about
# the same resident memory as the first (no growth from run to run).
#
#   soak.sh PROGRAM OUTPUT_DIR [RUNS]
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh" "$1" "$2" soak
runs=${3:-20}
# A run may peak this much above the first before it counts as growth.
allowed_growth_percent=10

command -v /usr/bin/time >/dev/null || fail "GNU time is missing (scripts/install-deps installs it)"
command -v xlsclients >/dev/null || fail "xlsclients is missing (x11-utils)"

start_screen 1280x720
summary="$out/soak.txt"
: >"$summary"
first_peak=""
for run in $(seq 1 "$runs"); do
  unset WAYLAND_DISPLAY
  XDG_SESSION_TYPE=x11 SDL_VIDEODRIVER=x11 /usr/bin/time -f '%M %e' -o "$out/run$run.time" \
    "$program" >"$out/show.log" 2>&1 &
  show_pid=$!
  answer_question Escape
  find_window "$SHOW_WINDOW" 30 >/dev/null || fail "run $run: no show window"
  wait_for_exit 200
  rc=$?
  read -r peak_kb seconds_taken <"$out/run$run.time"
  line="run $run: exit code $rc, peak resident $((peak_kb / 1024)) MiB ($peak_kb KiB), ${seconds_taken} s"
  echo "$line" | tee -a "$summary"
  [ "$rc" = 0 ] || fail "run $run ended with exit code $rc"
  sleep 0.5
  pgrep -f "^$program" >/dev/null && fail "run $run left a process behind: $(pgrep -af "^$program")"
  clients=$(xlsclients 2>/dev/null | grep -v xlsclients)
  [ -z "$clients" ] || fail "run $run left X clients behind: $clients"
  first_peak=${first_peak:-$peak_kb}
  [ "$peak_kb" -le $((first_peak * (100 + allowed_growth_percent) / 100)) ] ||
    fail "run $run peaked at $peak_kb KiB, more than ${allowed_growth_percent}% over the first run's $first_peak KiB"
done
echo "e2e soak: PASS, $runs runs (summary in $summary)"
