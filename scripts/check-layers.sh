#!/usr/bin/env bash
# Fails when a source includes a header of a layer above its own or of a sibling it must not
# know (see docs/architecture.md). Each rule: the folders it covers (path prefixes, folders
# below them included unless an exception names them), and the include paths they must not use.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every format adapter's folder below plugkit/: a new format adds its name here.
format_folders=(vst2 vst3 clap lv2 jack)
formats="plugkit/($(IFS='|'; echo "${format_folders[*]}"))/"
failed=0

# check NAME FORBIDDEN_REGEX PATH... [-- EXCLUDED_PATH_REGEX]
check() {
    local name=$1 forbidden=$2
    shift 2
    local paths=() exclude='^$'
    while (($#)); do
        if [[ $1 == -- ]]; then
            exclude=$2
            break
        fi
        paths+=("$1")
        shift
    done
    local hits
    hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"(${forbidden})" \
        --include='*.h' --include='*.cpp' "${paths[@]}" 2>/dev/null |
        grep -vE "${exclude}" || true)
    if [[ -n $hits ]]; then
        echo "check-layers: ${name}:"
        echo "$hits" | sed 's/^/  /'
        failed=1
    fi
}

check "basic includes only basic" "sys/|dsp/|plugkit/|widgetry/|felinade/|resources/|host/|tests/" basic
check "sys stays below the framework" "dsp/|plugkit/|widgetry/|felinade/|resources/|host/|tests/" sys
check "dsp knows no framework or toolkit" "sys/|plugkit/|widgetry/|felinade/|host/|tests/" dsp
check "the toolkit knows no framework or effect" "plugkit/|felinade/|host/|tests/" widgetry
check "the framework core knows no front end, format or toolkit" \
    "${formats}|plugkit/frontend/|plugkit/(midi|settings)/|widgetry/|felinade/|host/|tests/" \
    plugkit/*.h plugkit/*.cpp plugkit/commands plugkit/programs plugkit/jobs
check "MIDI and settings know no front end or format" \
    "${formats}|plugkit/frontend/|widgetry/|felinade/|host/|tests/" plugkit/midi plugkit/settings
check "the front-end core knows no format" "${formats}|felinade/|host/|tests/" plugkit/frontend
for format in "${format_folders[@]}"; do
    check "plugkit/${format} knows no other format" \
        "${formats}|felinade/|host/|tests/" "plugkit/${format}" \
        -- "^plugkit/${format}/[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*\"plugkit/${format}/"
done
check "the effect and its editor know no format" "${formats}|host/|tests/" \
    felinade -- "^felinade/(linux|win32|$(IFS='|'; echo "${format_folders[*]}"))/"
check "only tests include tests" "tests/" basic sys dsp plugkit widgetry felinade resources host

if ((failed)); then
    echo "check-layers: a source includes across layers"
    exit 1
fi
echo "check-layers: every include stays within its layer"
