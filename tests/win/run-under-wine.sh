#!/usr/bin/env bash
# Runs one Windows test program under Wine in a fresh 64-bit prefix and judges it by the
# "N passed, N failed" line it prints: Wine's exit code alone does not show that the tests ran
# (a program Wine cannot start may still exit 0).
#
#   run-under-wine.sh [--x11] [--dpi N] <program.exe> [arguments...]
#
# Without --x11 the program runs on Wine's null graphics driver (no X server needed); with it,
# on the X11 driver and the display $DISPLAY names (the caller starts one, e.g. xvfb-run).
# --dpi sets the screen's density of the prefix (Windows' LogPixels; 96 when not given).
set -u

graphics=null
if [ "${1:-}" = "--x11" ]; then
  graphics=x11
  shift
else
  unset DISPLAY
fi
dpi=96
if [ "${1:-}" = "--dpi" ]; then
  dpi="$2"
  shift 2
fi
program="$1"
shift

prefix="$(mktemp -d "${TMPDIR:-/tmp}/felinade-wine.XXXXXX")"
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer dialog while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
log="$prefix/test-output.txt"

finish() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap finish EXIT

wine wineboot --init >/dev/null 2>&1
# No crash dialog (it would hang a run without a display), no sound driver, and the chosen
# graphics driver: windows, timers, paints and messages run on either.
settings="$prefix/settings.reg"
{
  echo 'Windows Registry Editor Version 5.00'
  echo
  echo '[HKEY_CURRENT_USER\Software\Wine\WineDbg]'
  echo '"ShowCrashDialog"=dword:00000000'
  echo
  echo '[HKEY_CURRENT_USER\Software\Wine\Drivers]'
  echo '"Audio"=""'
  echo "\"Graphics\"=\"$graphics\""
  echo
  echo '[HKEY_CURRENT_USER\Control Panel\Desktop]'
  printf '"LogPixels"=dword:%08x\n' "$dpi"
} >"$settings"
wine regedit /S "$settings" >/dev/null 2>&1
wineserver -w

wine "$program" "$@" 2>&1 | tr -d '\r' | tee "$log"
# The registry reaches the prefix's files only once the server has written them.
wineserver -w

summary="$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1)"
if [ -z "$summary" ]; then
  echo "run-under-wine: no \"N passed, N failed\" line: the program did not run to its end" >&2
  exit 1
fi
passed="${summary%% passed*}"
failed="${summary#*, }"
failed="${failed%% failed}"
if [ "$failed" != 0 ] || [ "$passed" = 0 ]; then
  echo "run-under-wine: $summary" >&2
  exit 1
fi
exit 0
