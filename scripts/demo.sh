#!/usr/bin/env bash
# Builds everything and renders the demo: 24 seconds of a little tune through the effect,
# with the cats up and Nuclear Power switched on half-way, written to build/demo/.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
felinade_install_deps
felinade_build default
mkdir -p "$FELINADE_ROOT/build/demo"
"$FELINADE_ROOT/build/default/host/felinade-demo" "$FELINADE_ROOT/build/demo/felinade-demo.wav"
