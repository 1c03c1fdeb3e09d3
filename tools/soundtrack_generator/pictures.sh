#!/usr/bin/env bash
# Renders a soundtrack module and makes the pictures to judge it by:
# spectrogram.png (whole show), levels.png (per-100 ms RMS and peak, section
# starts in red), and one spectrogram per channel played alone.
# usage: pictures.sh BUILD_DIR [MODULE]   (writes BUILD_DIR/soundtrack-pictures)
set -euo pipefail
build=$1
module=${2:-$(dirname "$0")/../../assets/soundtrack.xm}
out=$build/soundtrack-pictures
mkdir -p "$out"
render=$build/tools/soundtrack_generator/soundtrack_render
"$render" "$module" "$out" >/dev/null
sox "$out/soundtrack.wav" -n remix 1,2 spectrogram -x 1400 -y 513 -z 90 -t "soundtrack" -o "$out/spectrogram.png"
convert "$out/levels.ppm" "$out/levels.png"
for channel in 1 2 3 4; do
  mkdir -p "$out/channel$channel"
  "$render" "$module" "$out/channel$channel" "$channel" >/dev/null
  sox "$out/channel$channel/soundtrack.wav" -n remix 1,2 spectrogram -x 1400 -y 257 -z 90 \
    -t "channel $channel" -o "$out/channel$channel.png"
done
cat "$out/levels.txt"
