#!/usr/bin/env bash
# Debian's Qtractor as the judge of a CLAP file: its plug-in scanner must list the plug-in with
# an editor, and a session holding the plug-in on an audio track must open the editor, embedded
# in Qtractor's window, at 512 × 384. Everything runs privately: an X server (Xvfb), a JACK
# server on the dummy driver, a fresh home, and the ALSA sequencer stand-in preloaded, since
# Qtractor starts no engine without a sequencer and this machine may have none.
#
#   qtractor-judge.sh <Felinade.clap> <sequencer stand-in .so> <session template> <work dir>
set -u
clap_file="$1"
stand_in="$2"
template="$3"
work="$4"

fail() {
  echo "FAIL: $*" >&2
  [ -n "${display:-}" ] && DISPLAY="$display" import -window root "$work/screen.png" 2>/dev/null &&
    echo "screen: $work/screen.png" >&2
  [ -f "$work/qtractor.log" ] && tail -20 "$work/qtractor.log" >&2
  exit 1
}

pids=()
finish() {
  # Only what this script started, newest first, each waited for (a JACK server that has not
  # gone yet keeps its name from the next run).
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    local pid="${pids[$i]}"
    kill "$pid" 2>/dev/null
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
}
trap finish EXIT

rm -rf "$work"
mkdir -p "$work/home" "$work/clap" "$work/session" "$work/runtime"
chmod 700 "$work/runtime"
cp "$clap_file" "$work/clap/Felinade.clap"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
export CLAP_PATH="$work/clap"

# 1. The scanner Qtractor runs on every file: one line per plug-in, name, audio ins:outs, and
#    its modes, GUI among them.
scan="$(echo "CLAP:$work/clap/Felinade.clap" |
  timeout 30 /usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan 2>"$work/scan.log")"
echo "scanner: $scan"
case "$scan" in
  "CLAP|Felinade|2:2|"*"|"*GUI*"|$work/clap/Felinade.clap|0|"*) ;;
  *) fail "the scanner does not list Felinade with its editor" ;;
esac

# 2. A private X server and JACK server. One JACK server name per user and work folder, the
#    same from run to run: jackd reclaims the table entry a killed server of that name left
#    behind, and another build's judge running at the same time has a name of its own.
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
[ -n "${display:-}" ] || fail "no free display number"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"

export JACK_DEFAULT_SERVER="felinade-clap-judge-$(id -u)-$(echo "$work" | cksum | cut -d' ' -f1)"
# A server of that name still going away (a run just before) is waited for.
for attempt in 1 2 3 4 5; do
  jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
  jack_pid=$!
  for _ in $(seq 100); do
    jack_lsp >/dev/null 2>&1 && break 2
    kill -0 "$jack_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$jack_pid" 2>/dev/null
  wait "$jack_pid" 2>/dev/null
  sleep 1
done
pids+=("$jack_pid")
jack_lsp >/dev/null 2>&1 || fail "jackd (dummy driver) did not start: $(tail -3 "$work/jackd.log")"

# 3. The session, opened by Qtractor with the sequencer stand-in.
session="$work/session/felinade-judge.qtr"
sed -e "s|@SESSION_DIR@|$work/session|" -e "s|@CLAP_FILE@|$work/clap/Felinade.clap|" \
  "$template" >"$session"
LD_PRELOAD="$stand_in" qtractor "$session" >"$work/qtractor.log" 2>&1 </dev/null &
pids+=($!)
main=""
for _ in $(seq 300); do
  main="$(xdotool search --name "felinade-judge" 2>/dev/null | head -1)"
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || fail "Qtractor did not open the session"
grep -q "could not be started" "$work/qtractor.log" && fail "Qtractor's engine did not start"

# 4. A double click on the plug-in in the track's plug-in list opens its editor. The list sits
#    at a fixed place of the track header in a fresh configuration.
eval "$(xdotool getwindowgeometry --shell "$main")"
editor=""
for attempt in 1 2 3 4 5; do
  sleep 1
  xdotool mousemove $((X + 180)) $((Y + 178)) click --repeat 2 --delay 80 1
  for _ in $(seq 50); do
    editor="$(xdotool search --classname "^QuarnixAudioPlugin" 2>/dev/null | head -1)"
    [ -n "$editor" ] && break 2
    sleep 0.1
  done
done
[ -n "$editor" ] || fail "the editor did not open"
geometry="$(xwininfo -id "$editor")"
width="$(echo "$geometry" | sed -n 's/^ *Width: //p')"
height="$(echo "$geometry" | sed -n 's/^ *Height: //p')"
parent="$(xwininfo -children -id "$editor" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\) "\(.*\)".*/\2/p')"
echo "editor: ${width}x${height} in \"$parent\""
[ "$width" = 512 ] && [ "$height" = 384 ] || fail "the editor is ${width}x${height}, not 512x384"
case "$parent" in
  "Felinade - Track 1"*) ;;
  *) fail "the editor is not embedded in Qtractor's editor window (parent \"$parent\")" ;;
esac
# The editor runs in Qtractor's main loop: it is still there, and Qtractor still answers.
sleep 2
xwininfo -id "$editor" >/dev/null 2>&1 || fail "the editor went away"
kill -0 "${pids[2]}" 2>/dev/null || fail "Qtractor ended"
echo "PASS: Qtractor lists Felinade and opens its editor"
