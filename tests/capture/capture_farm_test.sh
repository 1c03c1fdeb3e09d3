#!/usr/bin/env bash
# scripts/capture-farm end to end on a short span: the farm's joined video
# decodes to the frames and the sound of one lossless run of the same span.
#   capture_farm_test.sh parallel|slurm CAPTURE_BINARY SOURCE_DIR WORK_DIR
# slurm: starts a one-node Slurm (munged, slurmctld, slurmd) on this machine
# with a configuration in WORK_DIR, as root, and stops every daemon it started.
set -euo pipefail
backend="$1" capture="$2" source_dir="$3" work="$4"
# Across the 46.5 s switch to the sea, on a screen of neither build's size:
# the farm hands --size to every segment and to the join.
span=(--size 900 --fps 10 --from 45.5 --to 47.5 --crf 0)

rm -rf "$work"
mkdir -p "$work"
pids=()
# shellcheck disable=SC2317 # run by the trap
stop_daemons() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "${pids[$i]}" 2>/dev/null || break; sleep 0.1; done
    kill -9 "${pids[$i]}" 2>/dev/null || true
  done
}
trap stop_daemons EXIT

checksums() { ffmpeg -v error -i "$1" -map "0:$2" -f framemd5 - | grep -v '^#'; }

if [ "$backend" = slurm ]; then
  for tool in munged slurmctld slurmd sbatch; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
  done
  [ "$(id -u)" -eq 0 ] || { echo "SKIP: the one-node Slurm runs as root"; exit 77; }
  host=$(hostname -s)
  mkdir -p "$work/munge" "$work/state" "$work/spool"
  chmod 700 "$work/munge"
  head -c 1024 /dev/urandom > "$work/munge/munge.key"
  chmod 400 "$work/munge/munge.key"
  socket="$work/munge/munge.socket"
  munged --foreground --force --key-file="$work/munge/munge.key" --socket="$socket" \
    --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/seed" \
    --log-file="$work/munge/munged.log" >"$work/munged.out" 2>&1 &
  pids+=($!)
  # Ports of its own, away from a Slurm that may run here already.
  port=$((20000 + RANDOM % 20000))
  cat > "$work/slurm.conf" <<CONF
ClusterName=tessel-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
MpiDefault=none
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/backfill
ReturnToService=2
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
NodeName=$host NodeAddr=127.0.0.1 NodeHostname=$host CPUs=$(nproc) State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF="$work/slurm.conf"
  for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
  slurmctld -D -i -f "$SLURM_CONF" >"$work/slurmctld.out" 2>&1 &
  pids+=($!)
  slurmd -D -f "$SLURM_CONF" >"$work/slurmd.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    sinfo -h -o %T 2>/dev/null | grep -qE '^(idle|mixed|allocated)' && break
    sleep 0.2
  done
  sinfo -h -o %T | grep -qE '^(idle|mixed|allocated)' ||
    { echo "FAIL: the Slurm node did not come up"; tail -5 "$work"/*.log; exit 1; }
  segments=4
else
  command -v parallel >/dev/null || { echo "SKIP: no GNU parallel"; exit 77; }
  segments=3
fi

"$capture" "${span[@]}" --out "$work/single.mp4" 2>/dev/null
started=$(date +%s.%N)
bash "$source_dir/scripts/capture-farm" --backend "$backend" --segments "$segments" \
  --capture "$capture" "${span[@]}" --out "$work/farm.mp4"
echo "farm run ($backend, $segments segments): $(echo "$(date +%s.%N) - $started" | bc) s"

fail=0
[ "$(checksums "$work/farm.mp4" v)" = "$(checksums "$work/single.mp4" v)" ] ||
  { echo "FAIL: the farm's frames differ from one run's"; fail=1; }
[ "$(checksums "$work/farm.mp4" a)" = "$(checksums "$work/single.mp4" a)" ] ||
  { echo "FAIL: the farm's sound differs from one run's"; fail=1; }
frames=$(ffprobe -v error -select_streams v:0 -show_entries stream=nb_frames -of csv=p=0 "$work/farm.mp4")
[ "$frames" = 20 ] || { echo "FAIL: $frames frames, not 20"; fail=1; }
size=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 "$work/farm.mp4")
[ "$size" = 1600,900 ] || { echo "FAIL: the farm's video is $size, not 1600,900"; fail=1; }
[ ! -e "$work/farm.mp4.parts" ] || { echo "FAIL: the parts were left behind"; fail=1; }
exit $fail
