#!/usr/bin/env bash
# Checks the packages cpack makes from a configured and built tree.
#   test-package.sh deb BUILD_DIR   the Debian package: lintian, unpacked into a scratch root,
#                                   a render through the unpacked module with the unpacked
#                                   felinade-render
#   test-package.sh zip BUILD_DIR   the Windows zip of a cross build: what it holds
set -euo pipefail
kind="$1"
build="$(cd "$2" && pwd)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "test-package: $*" >&2
  exit 1
}

# make_package GENERATOR FILE: runs cpack and checks that it made FILE.
make_package() {
  rm -rf "$build/package"
  (cd "$build" && cpack -G "$1" -B "$build/package" >/dev/null)
  [ -f "$2" ] || fail "cpack did not make $2"
}

check_zip() {
  local zip="$build/package/felinade-${version}-windows-x64.zip"
  make_package ZIP "$zip"
  local listing
  listing="$(cmake -E tar tf "$zip")"
  echo "$listing"
  local top="felinade-${version}-windows-x64"
  local vst3=Felinade.vst3/Contents/x86_64-win/Felinade.vst3
  for f in Felinade_vst2win.dll $vst3 README.txt Where-to-put-the-plug-in.txt; do
    grep -qx "$top/$f" <<<"$listing" || fail "the zip lacks $top/$f"
  done
  [ "$(grep -cv '/$' <<<"$listing")" -eq 4 ] ||
    fail "the zip holds more than the modules and their notes"
  (cd "$scratch" && cmake -E tar xf "$zip")
  for f in Felinade_vst2win.dll $vst3; do
    if x86_64-w64-mingw32-objdump -h "$scratch/$top/$f" | grep -q "\.debug_"; then
      fail "the zipped $f is not stripped"
    fi
  done
  echo "test-package: $(basename "$zip") passed"
}

# lint_deb DEB: every tag is shown and errors fail; the warnings kept and why are listed in
# cmake/FelinadePackage.cmake.
lint_deb() {
  if ! lintian --fail-on error "$1" >"$scratch/lintian" 2>&1; then
    cat "$scratch/lintian"
    fail "lintian reports errors"
  fi
  grep -v '^running with root privileges' "$scratch/lintian" || true
}

# check_fields DEB RELEASE: the control fields, the dependencies derived from the binaries.
check_fields() {
  local fields
  fields="$(dpkg-deb -f "$1" Package Version Section Depends Maintainer)"
  echo "$fields"
  for need in "Section: sound" "Version: ${version}-$2" libc6 libx11-6 libasound2 libsndfile1; do
    grep -q -- "$need" <<<"$fields" || fail "the package's fields lack \"$need\""
  done
}

# check_files ROOT: what the unpacked package holds, the plug-ins stripped, a manual page for
# every tool.
check_files() {
  for f in usr/lib/vst/Felinade_vst2linux.so usr/bin/felinade-render usr/bin/felinade-face \
    usr/share/doc/felinade/README.md usr/share/doc/felinade/copyright; do
    [ -f "$1/$f" ] || fail "the package lacks /$f"
  done
  if [ -d "$build/lv2/felinade.lv2" ]; then
    [ -f "$1/usr/lib/lv2/felinade.lv2/manifest.ttl" ] || fail "the package lacks the LV2 bundle"
  fi
  local vst3=usr/lib/vst3/Felinade.vst3/Contents/x86_64-linux/Felinade.so
  if [ -d "$build/vst3/Felinade.vst3" ]; then
    [ -f "$1/$vst3" ] || fail "the package lacks /$vst3"
  fi
  for f in "$1"/usr/lib/vst/*.so "$1"/usr/lib/lv2/*/*.so "$1/$vst3"; do
    [ -e "$f" ] || continue
    if file "$f" | grep -q "with debug_info\|not stripped"; then
      fail "/${f#"$1"/} is not stripped"
    fi
  done
  for tool in "$1"/usr/bin/*; do
    [ -f "$1/usr/share/man/man1/$(basename "$tool").1.gz" ] ||
      fail "$(basename "$tool") has no manual page"
  done
  if [ -f "$1/usr/bin/felinade" ]; then
    check_desktop_program "$1"
  fi
}

# check_desktop_program ROOT: the JACK application's desktop entry, valid and pointing at the
# unpacked program, and its icon at every size, each a PNG of that size.
check_desktop_program() {
  local entry="$1/usr/share/applications/felinade.desktop"
  [ -f "$entry" ] || fail "the package lacks /usr/share/applications/felinade.desktop"
  desktop-file-validate "$entry" || fail "the desktop entry does not validate"
  grep -qx "Exec=felinade" "$entry" || fail "the desktop entry does not start felinade"
  grep -qx "Icon=felinade" "$entry" || fail "the desktop entry names another icon"
  for size in 48 128 256; do
    local icon="$1/usr/share/icons/hicolor/${size}x${size}/apps/felinade.png"
    file "$icon" | grep -q "PNG image data, $size x $size" ||
      fail "the package lacks a $size x $size icon"
  done
}

# check_tools ROOT: every unpacked tool answers its version, and the unpacked felinade-render
# takes the module unpacked beside it when --module names none.
check_tools() {
  for tool in "$1"/usr/bin/*; do
    "$tool" --version | grep -qx "$(basename "$tool") (Felinade) $version" ||
      fail "$(basename "$tool") --version does not answer \"$(basename "$tool") (Felinade) $version\""
  done
  local info
  info="$("$1/usr/bin/felinade-render" --info)"
  grep -qF "Module:     $1/usr/lib/vst/Felinade_vst2linux.so" <<<"$info" ||
    fail "the unpacked felinade-render does not load the unpacked module by default"
  grep -qF "Product:    Quarnix Felinade $version" <<<"$info" ||
    fail "the unpacked module does not report version $version"
}

# render_unpacked ROOT: cats over noise through the unpacked module, at a local time of
# 09:xx, away from the effect's daily silence from 12:00 to 14:00.
render_unpacked() {
  local utc_hour east
  utc_hour="$(date -u +%H)"
  east=$(( ((9 - 10#$utc_hour) % 24 + 24) % 24 ))
  if [ "$east" -gt 12 ]; then
    east=$((east - 24))
  fi
  TZ="FLN$((-east))" "$1/usr/bin/felinade-render" --module "$1/usr/lib/vst/Felinade_vst2linux.so" \
    --tempo 120 --set-norm Gauloises=1 --set-norm Oignons=0.8 --noise 3 "$scratch/out.wav" \
    2>"$scratch/err"
  cat "$scratch/err"
  [ -s "$scratch/out.wav" ] || fail "the render through the unpacked module wrote nothing"
  if grep -q "silent" "$scratch/err"; then
    fail "the render through the unpacked module is silent"
  fi
  "$1/usr/bin/felinade-face" "$scratch/face.png" all=0.5
  [ -s "$scratch/face.png" ] || fail "the unpacked felinade-face painted nothing"
}

check_deb() {
  local release deb
  release="$(sed -n 's/^FELINADE_PACKAGE_RELEASE:STRING=//p' "$build/CMakeCache.txt")"
  deb="$build/package/felinade_${version}-${release}_amd64.deb"
  make_package DEB "$deb"
  lint_deb "$deb"
  check_fields "$deb" "$release"
  dpkg-deb -x "$deb" "$scratch/root"
  check_files "$scratch/root"
  check_tools "$scratch/root"
  render_unpacked "$scratch/root"
  echo "test-package: $(basename "$deb") passed"
}

case "$kind" in
deb) check_deb ;;
zip) check_zip ;;
*) fail "the first argument is deb or zip, not \"$kind\"" ;;
esac
