#!/usr/bin/env bash
# scripts/dist --video on one second of the show, in the copy make_dist.sh
# made (its builds are done): the capture tool's 1080p60 video lands beside
# the archives, named for the version, with its soundtrack, in SHA256SUMS.
#
#   video.sh COPY CAPTURE_TOOL OUTPUT_DIR
#
# Exit code 77 (skipped) when not root or ffprobe is missing.
set -uo pipefail

copy=$1
capture=$2
out=$3
if [ "$(id -u)" -ne 0 ] || ! command -v ffprobe >/dev/null; then
  echo "video: needs root (the dist script's Debian root) and ffprobe; skipping"
  exit 77
fi
fail() {
  echo "video: FAIL: $*"
  exit 1
}

rm -rf "$out"
bash "$copy/scripts/dist" --out "$out" --video "$capture" --video-span 0:1 || fail "scripts/dist --video failed"
version=$(git -C "$copy" describe --tags --always --dirty)
video=$out/tessel-$version-1080p60.mp4
[ -f "$video" ] || fail "no $(basename "$video") in $out: $(ls "$out")"
picture=$(ffprobe -v error -select_streams v:0 -count_frames \
  -show_entries stream=width,height,r_frame_rate,nb_read_frames -of csv=p=0 "$video")
echo "video: width, height, rate, frames: $picture"
[ "$picture" = "1920,1080,60/1,60" ] || fail "not one second of 1920x1080 at 60 frames a second"
sound=$(ffprobe -v error -select_streams a -show_entries stream=codec_type -of csv=p=0 "$video")
[ "$sound" = audio ] || fail "no soundtrack in the video"
[ "$(wc -l <"$out/SHA256SUMS")" = 3 ] || fail "SHA256SUMS does not list the archives and the video"
(cd "$out" && sha256sum -c SHA256SUMS) || fail "sha256sum -c fails"
echo "video: PASS"
