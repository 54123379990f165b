#!/usr/bin/env bash
# Runs every benchmark program of a built tree once, each benchmark for a single iteration
# (--benchmark_min_time=0), so that none can rot unnoticed: a benchmark that crashes, fails or
# reports an error fails the run. No timing is judged; speed is measured by running the
# programs on their own (see the README).
set -euo pipefail
build="$1"
shopt -s nullglob
ran=0
for program in "$build"/bench/*; do
  if [ ! -f "$program" ] || [ ! -x "$program" ]; then
    continue
  fi
  echo "-- $(basename "$program")"
  out="$("$program" --benchmark_min_time=0 2>&1)" || { echo "$out"; echo "$(basename "$program") failed" >&2; exit 1; }
  echo "$out" | grep -v 'WARNING\*\*\* Library was built as DEBUG'
  # A benchmark that calls state.SkipWithError still exits 0.
  if grep -q 'ERROR OCCURRED' <<<"$out"; then
    echo "$(basename "$program") reports an error" >&2
    exit 1
  fi
  ran=$((ran + 1))
done
[ "$ran" -gt 0 ] || { echo "no benchmark programs in $build/bench" >&2; exit 1; }
echo "run-benchmarks: $ran programs ran"
