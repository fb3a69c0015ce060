#!/usr/bin/env bash
# Start-up time and peak memory of the program with the shipped course and with a generated
# 1,000-day course, beside the toolkit's floor (one window, one label), in one run.
#   run-startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$1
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

"$build/bench/startup/startup_bench" "$runs" 1500 \
  "floor (one label)=$build/bench/startup/startup_floor" \
  "shipped course (30 days)=$build/quorvel_path" \
  "generated (1,000 days)=$work/big/quorvel_path"
