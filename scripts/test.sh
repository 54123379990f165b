#!/usr/bin/env bash
# Builds and runs every test: the optimised build with warnings as errors, the Debian package,
# the sanitizer builds, a short fuzz run, and the Windows module under Wine with its zip.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
felinade_install_deps "${FELINADE_BUILD_PACKAGES[@]}" "${FELINADE_TEST_PACKAGES[@]}"
cd "$FELINADE_ROOT"

echo "== formatting (clang-format, dry run)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

echo "== layering (no include across layers)"
bash "$FELINADE_ROOT/scripts/check-layers.sh"

echo "== optimised build, all tests"
# The demo may have configured this tree without tests: turn them on again.
felinade_build default -DFELINADE_WERROR=ON -DFELINADE_TESTS=ON -DFELINADE_BENCH=ON
ctest --test-dir build/default -j "$JOBS" --output-on-failure

echo "== Debian package: lintian, unpacked into a scratch root, a render through it"
bash "$FELINADE_ROOT/scripts/test-package.sh" deb "$FELINADE_ROOT/build/default"

echo "== static analysis (clang-tidy with the project's .clang-tidy)"
bash "$FELINADE_ROOT/scripts/run-clang-tidy.sh" build/default

echo "== platform-neutral core alone (no OS or GUI library)"
felinade_build core -DFELINADE_WERROR=ON

echo "== address and undefined-behaviour sanitizers"
felinade_build asan -DFELINADE_WERROR=ON
ctest --test-dir build/asan -j "$JOBS" --output-on-failure

echo "== thread sanitizer (the tests labelled tsan)"
cmake --preset tsan -S "$FELINADE_ROOT" -DFELINADE_WERROR=ON
tsan_targets=$(ctest --test-dir build/tsan -L tsan -N | sed -n 's/^ *Test *#[0-9]*: *//p')
# shellcheck disable=SC2086
cmake --build build/tsan -j "$JOBS" --target $tsan_targets
ctest --test-dir build/tsan -j "$JOBS" --output-on-failure -L tsan

echo "== fuzz targets"
if command -v clang++ >/dev/null; then
  cmake --preset fuzz -S "$FELINADE_ROOT"
  fuzz_targets=$(cmake --build build/fuzz --target help | grep -o 'fuzz_[a-z0-9_]*' | sort -u)
  # shellcheck disable=SC2086
  cmake --build build/fuzz -j "$JOBS" --target $fuzz_targets
  bash "$FELINADE_ROOT/scripts/run-fuzzers.sh" "$FELINADE_ROOT/build/fuzz"
else
  echo "clang++ not found: fuzz targets skipped"
fi
echo "== Windows module under Wine"
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
  felinade_build mingw -DFELINADE_WERROR=ON
  ctest --test-dir build/mingw -j "$JOBS" --output-on-failure -L win
  bash "$FELINADE_ROOT/scripts/test-package.sh" zip "$FELINADE_ROOT/build/mingw"
else
  echo "x86_64-w64-mingw32-g++-posix or wine not found: Windows stage skipped"
fi
echo "All test stages passed."
