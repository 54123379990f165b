#!/usr/bin/env bash
# The test command: every check of the project, in named stages, each timed.
#
#   scripts/test.sh                every stage in order (what CI runs)
#   scripts/test.sh STAGE...       the named stages, in the order given
#   scripts/test.sh --list         the stages and what each one checks
#   scripts/test.sh --keep-going   run the remaining stages after a failed one
#
# Each stage installs only the packages it needs (the groups in common.sh) and builds in a
# tree of its own below build/test/ (FELINADE_TEST_BUILD moves them), with warnings as
# errors; build/default and the developer's other trees are never touched. The trees share
# one set of synthesized recordings. Stages of their own for other parts of the project are
# added in scripts/stages/<name>.sh (see CONTRIBUTING.md).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$FELINADE_ROOT"

FELINADE_TEST_BUILD="${FELINADE_TEST_BUILD:-$FELINADE_ROOT/build/test}"
# The recordings are synthesized once per version of their synthesizer for every tree.
FELINADE_RECORDINGS_CACHE="${FELINADE_RECORDINGS_CACHE:-$FELINADE_TEST_BUILD/recordings}"

# ---- the stage table

FELINADE_STAGES=()
declare -A FELINADE_STAGE_WHAT=()
declare -A FELINADE_STAGE_PACKAGES=()

# felinade_stage NAME "what it checks" [PACKAGE...]: adds the stage NAME, run by the function
# stage_NAME after the packages are installed (a stage that builds names
# "${FELINADE_BUILD_PACKAGES[@]}" too).
felinade_stage() {
  local name="$1" what="$2"
  shift 2
  FELINADE_STAGES+=("$name")
  FELINADE_STAGE_WHAT[$name]="$what"
  FELINADE_STAGE_PACKAGES[$name]="$*"
}

# felinade_stage_alongside NAME: in a run of several stages, the stage NAME runs beside the
# others from the start, at the lowest priority, so that it takes the cores they leave idle
# (while they configure, link, package or wait in tests); its result is taken at the end of
# the run. stage_NAME_prepare runs first, in the foreground; stage_NAME must not touch what
# the other stages build. Alone, the stage runs as any other.
declare -A FELINADE_STAGE_ALONGSIDE=()
felinade_stage_alongside() {
  FELINADE_STAGE_ALONGSIDE[$1]=1
}

# ---- what stages share

# test_tree PRESET: the test command's build tree of that preset.
test_tree() {
  echo "$FELINADE_TEST_BUILD/$1"
}

# configure_tree PRESET [cmake argument...]: configures the test command's tree of the preset,
# warnings as errors, with the shared recordings.
configure_tree() {
  local preset="$1"
  shift
  cmake --preset "$preset" -S "$FELINADE_ROOT" -B "$(test_tree "$preset")" \
    -DFELINADE_WERROR=ON -DFELINADE_RECORDINGS_CACHE="$FELINADE_RECORDINGS_CACHE" "$@"
}

# build_tree PRESET [cmake --build argument...]
build_tree() {
  local preset="$1"
  shift
  cmake --build "$(test_tree "$preset")" -j "$JOBS" "$@"
}

# default_tree: the optimised tree with every test and benchmark, built whole. The default
# stage makes it; package, bench and tidy reuse it and only build it when run without it.
default_tree() {
  configure_tree default -DFELINADE_TESTS=ON -DFELINADE_BENCH=ON
  build_tree default
}

# cxx_sources: the project's C++ sources and headers, zero-separated, relative to the root:
# git's list in a clone, else every such file outside build/ and hidden folders (a tarball).
cxx_sources() {
  if git -C "$FELINADE_ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$FELINADE_ROOT" ls-files -z '*.cpp' '*.h'
  else
    (cd "$FELINADE_ROOT" && find . \( -path ./build -o -path './.*' \) -prune -o \
      -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
  fi
}

# ---- the stages

felinade_stage format "every C++ source as .clang-format writes it (dry run)" \
  "${FELINADE_FORMAT_PACKAGES[@]}"
stage_format() {
  cxx_sources | xargs -0 clang-format --dry-run --Werror
}

felinade_stage layers "no source includes a header of a layer above its own \
(docs/architecture.md)"
stage_layers() {
  bash "$FELINADE_ROOT/scripts/check-layers.sh"
}

felinade_stage default "the optimised build and every test: unit, e2e through the module, \
gui under Xvfb, LV2 through lilv, the JACK application on a dummy server" \
  "${FELINADE_BUILD_PACKAGES[@]}" "${FELINADE_UNIT_TEST_PACKAGES[@]}"
stage_default() {
  default_tree
  ctest --test-dir "$(test_tree default)" -j "$JOBS" --output-on-failure --no-tests=error
}

felinade_stage bench "every benchmark once, briefly, with no timing judged (none may rot)" \
  "${FELINADE_BUILD_PACKAGES[@]}" "${FELINADE_UNIT_TEST_PACKAGES[@]}"
stage_bench() {
  default_tree
  bash "$FELINADE_ROOT/scripts/run-benchmarks.sh" "$(test_tree default)"
}

felinade_stage package "the Debian package: lintian, its files, a render through it, its \
change log against CHANGELOG.md" \
  "${FELINADE_BUILD_PACKAGES[@]}" "${FELINADE_UNIT_TEST_PACKAGES[@]}" \
  "${FELINADE_PACKAGE_PACKAGES[@]}"
stage_package() {
  default_tree
  bash "$FELINADE_ROOT/scripts/test-package.sh" deb "$(test_tree default)"
}

felinade_stage tidy "clang-tidy over every source, header, test, benchmark and fuzz target" \
  "${FELINADE_BUILD_PACKAGES[@]}" "${FELINADE_UNIT_TEST_PACKAGES[@]}" \
  "${FELINADE_TIDY_PACKAGES[@]}" "${FELINADE_FUZZ_PACKAGES[@]}"
# clang-tidy reads the compile commands and the headers generated when a tree is configured;
# nothing needs building, so beside other stages it runs alongside them. It reads copies of
# the compile commands, which the other stages may write again. The fuzz targets exist only in
# the fuzz tree.
felinade_stage_alongside tidy
stage_tidy_prepare() {
  local tree
  for tree in default fuzz; do
    if [ "$tree" = default ]; then
      configure_tree default -DFELINADE_TESTS=ON -DFELINADE_BENCH=ON
    else
      configure_tree fuzz
    fi
    mkdir -p "$FELINADE_TEST_BUILD/tidy/$tree"
    cp "$(test_tree "$tree")/compile_commands.json" "$FELINADE_TEST_BUILD/tidy/$tree/"
  done
}
stage_tidy() {
  bash "$FELINADE_ROOT/scripts/run-clang-tidy.sh" "$FELINADE_TEST_BUILD/tidy/default" \
    "$FELINADE_TEST_BUILD/tidy/fuzz":fuzz
}

felinade_stage core "the platform-neutral libraries alone (no OS or GUI library)" \
  "${FELINADE_BUILD_PACKAGES[@]}"
stage_core() {
  # A compile-and-link check: unoptimised and without debug information, which compiles about
  # twice as fast. The optimised tree compiles the same sources with warnings as errors.
  configure_tree core -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
    -DCMAKE_C_FLAGS_DEBUG=-O0
  build_tree core
}

felinade_stage asan "address and undefined-behaviour sanitizers: every test" \
  "${FELINADE_BUILD_PACKAGES[@]}" "${FELINADE_UNIT_TEST_PACKAGES[@]}"
# The sanitizer trees carry line tables only (-g1): the reports keep their files and lines,
# and the tests compile a quarter faster than with full debug information.
sanitizer_debug_flags=(-DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)

stage_asan() {
  configure_tree asan "${sanitizer_debug_flags[@]}"
  # What the tests run, and nothing else (no benchmarks, manual pages or measuring tools).
  build_tree asan --target felinade_tests
  ctest --test-dir "$(test_tree asan)" -j "$JOBS" --output-on-failure --no-tests=error
}

felinade_stage tsan "thread sanitizer: the tests labelled tsan" \
  "${FELINADE_BUILD_PACKAGES[@]}" "${FELINADE_UNIT_TEST_PACKAGES[@]}"
stage_tsan() {
  configure_tree tsan "${sanitizer_debug_flags[@]}"
  local tree targets
  tree="$(test_tree tsan)"
  # Each tsan test is named after its program.
  targets="$(ctest --test-dir "$tree" -L tsan -N | sed -n 's/^ *Test *#[0-9]*: *//p')"
  # shellcheck disable=SC2086
  build_tree tsan --target $targets
  ctest --test-dir "$tree" -j "$JOBS" --output-on-failure --no-tests=error -L tsan
}

felinade_stage fuzz "every fuzz target on its seed corpus for a short while (FUZZ_SECONDS)" \
  "${FELINADE_BUILD_PACKAGES[@]}" "${FELINADE_FUZZ_PACKAGES[@]}"
stage_fuzz() {
  configure_tree fuzz
  local tree targets
  tree="$(test_tree fuzz)"
  targets="$(cmake --build "$tree" --target help | grep -o 'fuzz_[a-z0-9_]*' | sort -u)"
  # shellcheck disable=SC2086
  build_tree fuzz --target $targets
  bash "$FELINADE_ROOT/scripts/run-fuzzers.sh" "$tree"
}

felinade_stage win "the Windows module under Wine, and its zip" \
  "${FELINADE_BUILD_PACKAGES[@]}" "${FELINADE_WIN_PACKAGES[@]}" "${FELINADE_PACKAGE_PACKAGES[@]}"
stage_win() {
  configure_tree mingw
  build_tree mingw
  ctest --test-dir "$(test_tree mingw)" -j "$JOBS" --output-on-failure --no-tests=error -L win
  bash "$FELINADE_ROOT/scripts/test-package.sh" zip "$(test_tree mingw)"
}

# The stages other parts of the project bring, after these.
shopt -s nullglob
for stage_file in "$FELINADE_ROOT"/scripts/stages/*.sh; do
  # shellcheck source=/dev/null
  source "$stage_file"
done
shopt -u nullglob

# ---- running them

# duration SECONDS: m:ss
duration() {
  printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}

# read_cpu: sets cpu_now to the CPU time (user and system, in hundredths of a second) of every
# process this shell has waited for. It must run in this shell, not in a subshell: times
# speaks of the shell it runs in. A stage's CPU time does not depend on what else the machine
# runs, so that on a machine of its own its wall time on N cores is at least CPU / N.
times_file="$(mktemp)"
read_cpu() {
  local user system
  times >"$times_file"
  { read -r _ _; read -r user system; } <"$times_file"
  cpu_now=$(($(hundredths "$user") + $(hundredths "$system")))
}
# hundredths 1m2.345s: 6234
hundredths() {
  local minutes="${1%%m*}" rest="${1#*m}"
  rest="${rest%s}"
  local whole="${rest%.*}" fraction="${rest#*.}000"
  echo $((10#$minutes * 6000 + 10#$whole * 100 + 10#${fraction:0:2}))
}

list_stages() {
  local name
  for name in "${FELINADE_STAGES[@]}"; do
    printf '%-9s %s\n' "$name" "${FELINADE_STAGE_WHAT[$name]}"
  done
}

keep_going=0
chosen=()
for arg in "$@"; do
  case "$arg" in
  --list) list_stages; exit 0 ;;
  --keep-going) keep_going=1 ;;
  -h | --help) sed -n '2,13s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
  -*) echo "test.sh: unknown option $arg" >&2; exit 2 ;;
  *)
    if [ -z "${FELINADE_STAGE_WHAT[$arg]+set}" ]; then
      echo "test.sh: no stage \"$arg\"; the stages are:" >&2
      list_stages >&2
      exit 2
    fi
    chosen+=("$arg")
    ;;
  esac
done
[ "${#chosen[@]}" -gt 0 ] || chosen=("${FELINADE_STAGES[@]}")

declare -A result=() seconds=() cpu=() note=() alongside_pid=() alongside_start=()
failed=0
run_start=$SECONDS
alongside_log="$FELINADE_TEST_BUILD/alongside"

# run_stage NAME [prepare]: the stage (or its preparation) in a subshell of its own with
# errexit on, so that its first failing command ends it, after its packages.
run_stage() {
  local name="$1" part="${2:-}"
  (
    set -e
    # shellcheck disable=SC2086
    felinade_install_deps ${FELINADE_STAGE_PACKAGES[$name]}
    "stage_$name${part:+_$part}"
  )
}

# finish_stage NAME STATUS START CPU_START: records and prints the result.
finish_stage() {
  seconds[$1]=$((SECONDS - $3))
  read_cpu
  cpu[$1]=$((cpu_now - $4))
  if [ "$2" = 0 ]; then
    result[$1]="passed"
  else
    result[$1]="FAILED"
    failed=1
  fi
  echo "== $1: ${result[$1]} in $(duration "${seconds[$1]}") ($(duration $((cpu[$1] / 100))) CPU)"
}

# renice_tree PID NICENESS: the process and every process below it.
renice_tree() {
  local child
  renice -n "$2" -p "$1" >/dev/null 2>&1 || true
  for child in $(ps -o pid= --ppid "$1"); do
    renice_tree "$child" "$2"
  done
}

# stop_tree PID: ends the process and every process below it. Each is halted before its
# children are listed, so that it starts no more, and ended after them (run-clang-tidy does
# not pass SIGTERM on to its workers).
stop_tree() {
  local child
  kill -STOP "$1" 2>/dev/null || return 0
  for child in $(ps -o pid= --ppid "$1"); do
    stop_tree "$child"
  done
  kill -TERM "$1" 2>/dev/null || true
  kill -CONT "$1" 2>/dev/null || true
}

# A run that ends early (interrupted, or a failing command of the runner itself) takes the
# stages running alongside with it.
stop_alongside() {
  local name
  for name in "${!alongside_pid[@]}"; do
    stop_tree "${alongside_pid[$name]}"
  done
  rm -f "$times_file"
}
trap stop_alongside EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The stages that run alongside the others start first (FELINADE_ALONGSIDE=0: in their turn).
if [ "${#chosen[@]}" -gt 1 ] && [ "${FELINADE_ALONGSIDE:-1}" = 1 ]; then
  mkdir -p "$alongside_log"
  for name in "${chosen[@]}"; do
    [ -n "${FELINADE_STAGE_ALONGSIDE[$name]+set}" ] || continue
    echo "== $name: ${FELINADE_STAGE_WHAT[$name]} (alongside the other stages)"
    start=$SECONDS
    read_cpu
  cpu_start=$cpu_now
    set +e
    run_stage "$name" prepare
    status=$?
    set -e
    if [ "$status" != 0 ]; then
      finish_stage "$name" "$status" "$start" "$cpu_start"
      continue
    fi
    (
      renice -n 19 -p "$BASHPID" >/dev/null
      set -e
      "stage_$name"
    ) >"$alongside_log/$name.log" 2>&1 &
    alongside_pid[$name]=$!
    alongside_start[$name]=$start
  done
fi

for name in "${chosen[@]}"; do
  # Skip those that run alongside, or whose preparation already failed.
  if [ -n "${alongside_pid[$name]+set}" ] || [ -n "${result[$name]+set}" ]; then
    continue
  fi
  if [ "$failed" = 1 ] && [ "$keep_going" = 0 ]; then
    result[$name]="not run"
    continue
  fi
  echo "== $name: ${FELINADE_STAGE_WHAT[$name]}"
  start=$SECONDS
  read_cpu
  cpu_start=$cpu_now
  set +e
  if [ -n "${FELINADE_STAGE_ALONGSIDE[$name]+set}" ]; then
    run_stage "$name" prepare && run_stage "$name"
  else
    run_stage "$name"
  fi
  status=$?
  set -e
  finish_stage "$name" "$status" "$start" "$cpu_start"
done


# The results of the stages that ran alongside (even after a failure: they are under way).
# With the other stages done they go on at the usual priority, where the system allows it.
for name in "${!alongside_pid[@]}"; do
  echo "== $name: waiting for it to end"
  renice_tree "${alongside_pid[$name]}" 0
  # Its CPU time is counted when it is waited for (its preparation's is left out).
  read_cpu
  cpu_start=$cpu_now
  set +e
  wait "${alongside_pid[$name]}"
  status=$?
  set -e
  unset "alongside_pid[$name]"
  cat "$alongside_log/$name.log"
  finish_stage "$name" "$status" "${alongside_start[$name]}" "$cpu_start"
  note[$name]=" (alongside the others)"
done

echo
echo "Stage     Result   Time   CPU"
total_cpu=0
for name in "${chosen[@]}"; do
  if [ -n "${seconds[$name]+set}" ]; then
    printf '%-9s %-8s %6s %6s%s\n' "$name" "${result[$name]}" "$(duration "${seconds[$name]}")" \
      "$(duration $((cpu[$name] / 100)))" "${note[$name]:-}"
    total_cpu=$((total_cpu + cpu[$name]))
  else
    printf '%-9s %s\n' "$name" "${result[$name]}"
  fi
done
printf '%-9s %-8s %6s %6s\n' "total" "" "$(duration $((SECONDS - run_start)))" \
  "$(duration $((total_cpu / 100)))"
if [ "$failed" = 1 ]; then
  echo "Some test stages failed."
  exit 1
fi
echo "All test stages passed."
