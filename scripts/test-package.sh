#!/usr/bin/env bash
# Makes the Debian package from a configured and built tree, checks it with lintian, unpacks it
# into a scratch root and renders through the unpacked module with the unpacked felinade-render.
#   test-package.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
release="$(sed -n 's/^FELINADE_PACKAGE_RELEASE:STRING=//p' "$build/CMakeCache.txt")"
deb="$build/package/felinade_${version}-${release}_amd64.deb"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "test-package: $*" >&2
  exit 1
}

rm -f "$build"/package/*.deb
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
[ -f "$deb" ] || fail "cpack did not make $deb"

# Every tag is shown; errors fail. The warnings kept and why: cmake/FelinadePackage.cmake.
if ! lintian --fail-on error "$deb" >"$scratch/lintian" 2>&1; then
  cat "$scratch/lintian"
  fail "lintian reports errors"
fi
grep -v '^running with root privileges' "$scratch/lintian" || true

fields="$(dpkg-deb -f "$deb" Package Version Section Depends Maintainer)"
echo "$fields"
for need in "Section: sound" "Version: ${version}-${release}" libc6 libx11-6 libasound2 libsndfile1; do
  grep -q -- "$need" <<<"$fields" || fail "the package's fields lack \"$need\""
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for f in usr/lib/vst/Felinade_vst2linux.so usr/bin/felinade-render usr/bin/felinade-face \
  usr/share/man/man1/felinade-render.1.gz usr/share/man/man1/felinade-face.1.gz \
  usr/share/doc/felinade/README.md usr/share/doc/felinade/copyright; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done
if file "$root/usr/lib/vst/Felinade_vst2linux.so" | grep -q "with debug_info\|not stripped"; then
  fail "the packaged module is not stripped"
fi

render="$root/usr/bin/felinade-render"
for tool in "$render" "$root/usr/bin/felinade-face"; do
  "$tool" --version | grep -qx "$(basename "$tool") (Felinade) $version" ||
    fail "$(basename "$tool") --version does not answer $version"
done
# Without --module the unpacked tool takes the module unpacked beside it.
"$render" --info | grep -qF "$root/usr/lib/vst/Felinade_vst2linux.so" ||
  fail "the unpacked felinade-render does not load the unpacked module by default"
"$render" --info | grep -qF "Product:    Quarnix Felinade $version" ||
  fail "the unpacked module does not report version $version"

# Local time 09:xx, away from the effect's daily silence from 12:00 to 14:00.
utc_hour="$(date -u +%H)"
east=$(( ((9 - 10#$utc_hour) % 24 + 24) % 24 ))
[ "$east" -gt 12 ] && east=$((east - 24))
export TZ="FLN$((-east))"
"$render" --module "$root/usr/lib/vst/Felinade_vst2linux.so" --tempo 120 \
  --set-norm Gauloises=1 --set-norm Oignons=0.8 --noise 3 "$scratch/out.wav" 2>"$scratch/err"
cat "$scratch/err"
[ -s "$scratch/out.wav" ] || fail "the render through the unpacked module wrote nothing"
! grep -q "silent" "$scratch/err" || fail "the render through the unpacked module is silent"
"$root/usr/bin/felinade-face" "$scratch/face.png" all=0.5
[ -s "$scratch/face.png" ] || fail "the unpacked felinade-face painted nothing"
echo "test-package: $(basename "$deb") passed"
