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
source "$(dirname "$0")/../big-course.sh"
big_course "$build" "$work/big"
export XDG_DATA_HOME="$work/home"

# Probes (window coordinates): the floor's label; the program's home header down to and with the
# "Continue" button, left of the day list's scroll bar.
floor_probe=0,0,100,16
home_probe=12,0,300,200
table=$("$build/bench/startup/startup_bench" "$runs" "$build/bench/startup/libstartup_swaphook.so" \
  "floor (one styled label)=$build/bench/startup/startup_floor_like_program@$floor_probe" \
  "floor, toolkit's renderer=$build/bench/startup/startup_floor_controls@$floor_probe" \
  "bare toolkit (one text)=$build/bench/startup/startup_floor@$floor_probe" \
  "shipped course (30 days)=$build/quorvel_path@$home_probe" \
  "generated (1,000 days)=$work/big/quorvel_path@$home_probe")
# The figures the targets are set on come first: the first usable screen against the one-label
# window drawn with the same renderer (the table's first row), and the long course against the
# shipped one.
echo "$table" | awk -F'  +' '
  /^shipped course/ { shipped = $3; ratio = $4; peak = $6 }
  /^generated/ { big = $3; bigPeak = $6 }
  END {
    printf "first usable screen: %.2f x the one-label window drawn with the same renderer (target at most 1.25)\n", ratio
    if (shipped > 0)
      printf "1,000-day course: %.2f x the shipped course (target at most 1.5), peak %s MB over the floor (target at most +35)\n", big / shipped, bigPeak
    print ""
  }'
echo "$table"
