#!/usr/bin/env bash
# The show on a loop for hours, as a party or an exhibition runs it: one
# process of PROGRAM --loop, answered No and left alone for twenty loops of
# 140 s (about 47 minutes), with SDL's dummy sound device, so that the music
# plays and starts over every loop. At the end of each loop (the state
# channel's "loop N+1") its figures are read from /proc: peak and current
# resident memory (VmHWM, VmRSS), open file descriptors and threads. From the
# second loop on, the first whole one after every cache has filled, none may
# grow: resident memory by more than the margin below at any loop's end, the
# last loop's own peak (the high-water mark is cleared as each loop begins)
# by more than its margin, descriptors and threads not at all. Then Esc must end the program with exit code 0, leaving no process and
# no X client behind.
#
#   soak.sh PROGRAM OUTPUT_DIR [LOOPS]
#
# SOAK_LOOPS (or LOOPS) sets the number of loops, at least 3 (two to compare);
# SOAK_START=SECONDS starts the first loop that late (--t=), to check the
# script in a few minutes: only the first loop can be started part-way.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh" "$1" "$2" soak
loops=${3:-${SOAK_LOOPS:-20}}
start=${SOAK_START:-0}
# Memory may stand this much above the second loop's before it counts as
# growth. Read at the end of loops 2 to 4, the resident memory moved within
# 4 MiB (176,104 to 180,096 KiB: llvmpipe's and the allocator's pools,
# caught at different moments of a frame). A loop's own peak was the same to
# the KiB on a quiet machine, but beside a make test one loop peaked 25 MiB
# higher and the next ones did not (llvmpipe keeps more frames in flight when
# its threads fall behind): so the peak is each loop's own, and only the
# last loop's is held to loop 2's. Whatever a loop takes and keeps adds up
# loop after loop and passes these margins as the loops go on.
peak_margin_kib=16384
resident_margin_kib=8192

[ "$loops" -ge 3 ] || fail "at least 3 loops, to compare two whole ones"
command -v xlsclients >/dev/null || fail "xlsclients is missing (x11-utils)"

# "hwm rss fds threads" of the show's process.
figures() {
  local pid=$1 hwm rss fds threads
  hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  fds=$(find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 | wc -l)
  threads=$(find "/proc/$pid/task" -mindepth 1 -maxdepth 1 | wc -l)
  echo "$hwm $rss $fds $threads"
}

start_screen 1280x720
export SDL_AUDIODRIVER=dummy
show_args=(--loop)
[ "$start" != 0 ] && show_args+=("--t=$start")
start_show
answer_question Escape
window=$(find_window "$SHOW_WINDOW" 30) || fail "no show window"
summary="$out/soak.txt"
: >"$summary"

for n in $(seq 1 "$loops"); do
  # Loop n ends where loop n + 1 begins; a loop is 140 s of the show's clock,
  # and the first ends sooner for a late start.
  wait_for_state "^loop $((n + 1))\$" 200 >/dev/null || fail "loop $n did not end in a new loop"
  read -r hwm rss fds threads < <(figures "$show_pid")
  # The next loop's peak is its own.
  echo 5 >"/proc/$show_pid/clear_refs"
  line="loop $n: peak resident $((hwm / 1024)) MiB ($hwm KiB), resident $((rss / 1024)) MiB ($rss KiB), $fds descriptors, $threads threads"
  echo "$line" | tee -a "$summary"
  [ "$n" -lt 2 ] && continue
  if [ "$n" = 2 ]; then
    read -r base_hwm base_rss base_fds base_threads <<<"$hwm $rss $fds $threads"
    continue
  fi
  [ "$n" -lt "$loops" ] || [ "$hwm" -le $((base_hwm + peak_margin_kib)) ] ||
    fail "the last loop peaked at $hwm KiB, more than $peak_margin_kib KiB over loop 2's $base_hwm KiB"
  [ "$rss" -le $((base_rss + resident_margin_kib)) ] ||
    fail "loop $n ended at $rss KiB resident, more than $resident_margin_kib KiB over loop 2's $base_rss KiB"
  [ "$fds" -le "$base_fds" ] || fail "loop $n holds $fds descriptors, loop 2 held $base_fds"
  [ "$threads" -le "$base_threads" ] || fail "loop $n runs $threads threads, loop 2 ran $base_threads"
done

quit_with_escape "$window" "after $loops loops, "
sleep 0.5
pgrep -f "^$program" >/dev/null && fail "a process was left behind: $(pgrep -af "^$program")"
clients=$(xlsclients 2>/dev/null | grep -v xlsclients)
[ -z "$clients" ] || fail "X clients were left behind: $clients"
echo "e2e soak: PASS, $loops loops in one process (summary in $summary)"
