#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy on the project's sources compiled in the given
# build trees (their compile_commands.json); any finding fails the run.
#
#   run-clang-tidy.sh BUILD[:FOLDER]...
#
# BUILD alone checks every source of the project that the tree compiles; BUILD:FOLDER only
# those below FOLDER (a tree that compiles other sources again, checked elsewhere). Generated
# sources inside build trees are left out. Headers are checked where the sources include
# them, as far as .clang-tidy's HeaderFilterRegex reaches: every folder of the project.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
command -v run-clang-tidy >/dev/null || { echo "run-clang-tidy not found" >&2; exit 1; }
[ "$#" -gt 0 ] || { echo "usage: run-clang-tidy.sh BUILD[:FOLDER]..." >&2; exit 2; }
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
for arg in "$@"; do
  build="${arg%%:*}"
  [ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json" >&2; exit 1; }
  if [ "$arg" != "$build" ]; then
    files="^$root/${arg#*:}/"
  else
    # Everything below the root but the build trees (the file pattern is a Python regex).
    files="^$root/(?!build/)"
  fi
  run-clang-tidy -quiet -p "$build" -j "$jobs" "$files" >>"$log" 2>&1 || true
done
if grep -E '(warning|error):' "$log"; then
  echo "clang-tidy: findings above" >&2
  exit 1
fi
echo "clang-tidy: no findings"
