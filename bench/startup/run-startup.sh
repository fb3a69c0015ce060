#!/usr/bin/env bash
# Start-up of the program with the shipped course and with a generated 1,000-day course, beside
# the toolkit's floor (one window, one label in the program's controls style, drawn by the renderer
# the program chooses and by the toolkit's default; and a bare text item), in one run with the
# programs taking turns. The first row is the reference of the ratios.
#   run-startup.sh BUILD_DIR [RUNS]
# QP_BENCH_DUMP=FOLDER keeps a picture of each program's settled window.
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy of the program whose course is a generated 1,000-day course.
mkdir -p "$work/big/data/assets"
cp "$build/quorvel_path" "$work/big/"
ln -s "$build/data/qml" "$work/big/data/qml"
ln -s "$build/data/fonts" "$work/big/data/fonts"
/usr/bin/python3 "$(dirname "$0")/../gen_course.py" 1000 > "$work/big/data/assets/curriculum.json"
export XDG_DATA_HOME="$work/home"

# Probes (window coordinates): the floor's label; the program's home header down to and with the
# "Continue" button, left of the day list's scroll bar.
floor_probe=0,0,100,16
home_probe=12,0,300,200
"$build/bench/startup/startup_bench" "$runs" "$build/bench/startup/libstartup_swaphook.so" \
  "floor (one styled label)=$build/bench/startup/startup_floor_like_program@$floor_probe" \
  "floor, toolkit's renderer=$build/bench/startup/startup_floor_controls@$floor_probe" \
  "bare toolkit (one text)=$build/bench/startup/startup_floor@$floor_probe" \
  "shipped course (30 days)=$build/quorvel_path@$home_probe" \
  "generated (1,000 days)=$work/big/quorvel_path@$home_probe"
