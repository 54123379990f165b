#!/usr/bin/env bash
# Builds the module and the tools (no tests) and renders the demo through the built VST 2
# module with felinade-render:
# 24 seconds of a little tune with the cats up, Nuclear Power switched on half-way by MIDI
# (NRPN 3), written to build/demo/felinade-demo.wav.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
felinade_install_deps "${FELINADE_BUILD_PACKAGES[@]}"
felinade_build default -DFELINADE_TESTS=OFF -DFELINADE_BENCH=OFF
bin="$FELINADE_ROOT/build/default"
out="$FELINADE_ROOT/build/demo"
mkdir -p "$out"
"$bin/host/felinade-tune" "$out/tune.wav" 24
"$bin/host/render/felinade-render" --module "$bin/module/Felinade_vst2linux.so" --info
"$bin/host/render/felinade-render" --module "$bin/module/Felinade_vst2linux.so" \
  --tempo 120 --set "Gauloises=70" --set "Oignons=65" --set "Bof=35" --set "Vin Rouge=60" \
  --nrpn 12:1:3:16383 --tail 2 --format float \
  "$out/tune.wav" "$out/felinade-demo.wav"
echo "The demo is in $out/felinade-demo.wav (its input: $out/tune.wav)."
