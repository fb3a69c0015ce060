#!/usr/bin/env bash
# Instruction counts (callgrind), which stay put where wall time swings with the machine's load:
# - start-up to the first frame that shows the usable home screen (the host calls
#   quorvel_first_usable_frame then), with the shipped course and with a generated 1,000-day
#   course: the UI thread, the QML type loader's thread, and every thread together (the other
#   threads as counted when the program is ended right after that frame);
# - one check of a learner's code: a typical task (its reference solution against its own rules)
#   and a 300-line draft against the task with the most rules (codecheck_bench --once).
#   instructions.sh BUILD_DIR
# Needs an X display for start-up (tools/with-display). QP_BENCH_KEEP=FOLDER keeps the profiles.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy of the program whose course is a generated 1,000-day course.
source "$here/big-course.sh"
big_course "$build" "$work/big"

# The "totals" of a callgrind profile, in millions.
millions() { awk '/^(totals|summary):/ { printf "%.1f", $2 / 1e6; exit }' "$1"; }

# One start under callgrind into folder OUT; fails when no usable frame came.
attempt() {
  local label=$1 program=$2 out=$3
  rm -rf "$out"
  mkdir -p "$out"
  # A fresh data folder each run: the same first start every time. The state waits for the
  # course and the store as long as they take, as a normal start does at normal speed.
  QP_READY_WAIT_MS=120000 XDG_DATA_HOME="$out/home" valgrind --tool=callgrind --fair-sched=yes --separate-threads=yes \
    --dump-after=quorvel_first_usable_frame --callgrind-out-file="$out/cg" "$program" \
    >"$out/log" 2>&1 &
  local pid=$! waited=0
  # The dump (of the UI thread only) is written when the marker returns; then the program is
  # ended at once. The other threads' profiles are written as it ends: by then the type loader
  # has long finished the first screen's types and loads nothing more.
  until grep -qs '^totals:' "$out/cg.1-01"; do
    if ! kill -0 "$pid" 2>/dev/null || [ $waited -gt 1200 ]; then
      echo "$label: no usable frame" >&2
      tail -20 "$out/log" >&2
      return 1
    fi
    sleep 0.2
    waited=$((waited + 1))
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Whether the course and the store were ready within the state's short wait, so that home was made
# before the first frame (what a normal start does); else the state took them from the event loop
# (should a worker still miss the wait).
madeBeforeFirstFrame() {
  callgrind_annotate --inclusive=yes --tree=caller "$1/cg.1-01" 2>/dev/null |
    grep -B4 '\* .*AppState::adoptStore' | grep -q '< ???:quorvel::AppState::adoptCourseRead'
}

# start-up LABEL PROGRAM FOLDER: one row. A start whose workers missed the wait is not the start
# measured here: it is tried again, up to five times in all.
startup() {
  local label=$1 program=$2 out="$work/$3" tries=0
  while :; do
    tries=$((tries + 1))
    attempt "$label" "$program" "$out" || return 1
    madeBeforeFirstFrame "$out" && break
    if [ $tries -ge 5 ]; then
      echo "$label: the course or the store was never ready within the wait; the row is of a late home" >&2
      break
    fi
  done
  local ui loader="-" all f
  ui=$(millions "$out/cg.1-01")
  all=$ui
  for f in "$out"/cg-*; do
    [ "$f" = "$out/cg-01" ] && continue
    all=$(awk -v a="$all" -v b="$(millions "$f")" 'BEGIN { printf "%.1f", a + b }')
    # The type loader's thread is the one that runs its blobs.
    if grep -q 'QQmlTypeLoader' "$f"; then
      loader=$(millions "$f")
    fi
  done
  printf '%-34s %12s %12s %12s   %s\n' "$label" "$ui" "$loader" "$all" "$tries"
}

# codecheck KIND: one check, collected only inside the bench's countedCheck.
codecheck() {
  local kind=$1 out="$work/check-$1"
  mkdir -p "$out"
  valgrind --tool=callgrind --collect-atstart=no '--toggle-collect=*countedCheck*' \
    --callgrind-out-file="$out/cg" "$build/bench/core/codecheck_bench" --once "$kind" >"$out/log" 2>&1
  printf '%-34s %12s   %s\n' "code check, $kind" "$(millions "$out/cg")" "$(grep -m1 "^$kind:" "$out/log" | cut -d: -f2)"
}

echo "instructions (millions), callgrind"
printf '%-34s %12s %12s %12s   %s\n' "start-up to the usable home screen" "UI thread" "type loader" "all threads" "starts"
startup "shipped course (30 days)" "$build/quorvel_path" run-shipped
startup "generated (1,000 days)" "$work/big/quorvel_path" run-big
echo
printf '%-34s %12s   %s\n' "one check of a learner's code" "instructions" "input"
codecheck typical
codecheck large
if [ -n "${QP_BENCH_KEEP:-}" ]; then
  mkdir -p "$QP_BENCH_KEEP"
  cp -r "$work"/run-* "$work"/check-* "$QP_BENCH_KEEP"/ 2>/dev/null || true
fi
