#!/usr/bin/env bash
# tests/platform/qtw/movies/make_movie.sh: makes four_colours.mp4 (two
# seconds, 96 x 72 at 10 frames a second: red, green, blue and yellow, half
# a second each, over a 440 Hz tone; H.264 and AAC) with Debian's ffmpeg,
# and the frames ffmpeg decodes from it at the times the tests look at.
set -euo pipefail
cd "$(dirname "$0")"
colour() { echo "color=c=$1:s=96x72:r=10:d=0.5"; }
ffmpeg -v error -y \
    -f lavfi -i "$(colour red)" -f lavfi -i "$(colour lime)" \
    -f lavfi -i "$(colour blue)" -f lavfi -i "$(colour yellow)" \
    -f lavfi -i "sine=frequency=440:duration=2:sample_rate=44100" \
    -filter_complex "[0][1][2][3]concat=n=4:v=1:a=0[v]" -map "[v]" -map 4 \
    -c:v libx264 -pix_fmt yuv420p -g 5 -c:a aac -b:a 48k -movflags +faststart -map_metadata -1 \
    -fflags +bitexact -flags:v +bitexact -flags:a +bitexact four_colours.mp4
for ms in 250 750 1250 1750; do
    ffmpeg -v error -y -ss "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))" -i four_colours.mp4 \
        -frames:v 1 -pix_fmt rgb24 "frame_${ms}.png"
done
