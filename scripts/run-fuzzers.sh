#!/usr/bin/env bash
# Runs every built fuzz target for a bounded time (FUZZ_SECONDS, default 20) on a copy of its
# seed corpus, JOBS targets at a time (default: one per core). Each target's report is shown
# when it ends; a crash, a leak or a failed check fails the run.
set -euo pipefail
build="$1"
seconds="${FUZZ_SECONDS:-20}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# fuzz TARGET: one run, its report in $work/<name>.log and its exit status in $work/<name>.rc.
fuzz() {
  local target="$1" name corpus seeds status=0
  name="$(basename "$target")"
  corpus="$work/$name.corpus"
  seeds="$root/fuzz/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  "$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$corpus" \
    >"$work/$name.log" 2>&1 || status=$?
  echo "$status" >"$work/$name.rc"
}

shopt -s nullglob
targets=()
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
[ "${#targets[@]}" -gt 0 ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }
echo "-- ${#targets[@]} fuzz targets for ${seconds}s each, $jobs at a time"
running=0
for target in "${targets[@]}"; do
  fuzz "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
for target in "${targets[@]}"; do
  name="$(basename "$target")"
  echo "-- $name"
  if [ "$(cat "$work/$name.rc")" = 0 ]; then
    tail -n 12 "$work/$name.log"
  else
    cat "$work/$name.log"
    echo "$name failed" >&2
    failed=1
  fi
done
exit "$failed"
