#!/usr/bin/env bash
# Builds everything and runs the demo.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
felinade_install_deps
felinade_build default
"$FELINADE_ROOT/build/default/host/felinade-demo"
