#!/usr/bin/env bash
# Makes the sound fixtures of this folder with sox (see README.md).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tone() { sox -V1 -n -r "$1" -b "$2" -c "$3" "$4" synth 0.01 sine 440 "${@:5}"; }
tone 22050 8 2 stereo8_22050.aiff
tone 22050 16 1 mono16_22050.aiff
tone 22006 8 1 mono8_22006.aiff
tone 8000 8 1 mono8_8000.aiff
tone 22050 16 2 stereo16_22050.aifc
tone 11025 16 1 mono16_11025.wav
tone 8000 8 1 mono8_8000.wav
tone 22050 8 2 stereo8_22050.wav
