#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy on every source of the project compiled in the
# given build folder (its compile_commands.json); any finding fails the run.
set -euo pipefail
build="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
command -v run-clang-tidy >/dev/null || { echo "run-clang-tidy not found" >&2; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json" >&2; exit 1; }
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# The sources of the project's own folders; generated files and the tests are left out.
run-clang-tidy -quiet -p "$build" -j "$jobs" \
  "^$root/(basic|sys|dsp|felinade|plugkit|widgetry|host|resources)/" >"$log" 2>&1 || true
if grep -E '(warning|error):' "$log"; then
  echo "clang-tidy: findings above" >&2
  exit 1
fi
echo "clang-tidy: no findings"
