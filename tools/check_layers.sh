#!/usr/bin/env bash
# tools/check_layers.sh: the layers of docs/LAYERS.md, checked. The order is
# QRV_LAYERS of cmake/QrvTargets.cmake, with platform/ below them all.
#
#   check_layers.sh includes SOURCE_DIR
#     Every #include "FOLDER/..." of a source or header names a folder its
#     own folder may use: a layer uses itself and the layers below it;
#     program/, tests/ and bench/ use anything; plugins/ uses platform/,
#     itself and the host interface and selector headers alone; tools/ uses
#     itself alone, but for tools/stackbuild/, which builds stacks with the
#     program's own classes, and tools/qrvscript/, which runs scripts in the
#     program's engine: they use anything, as program/ does.
#   check_layers.sh links LAYER=LIBRARY...
#     No library leaves undefined a symbol that a library of a higher layer
#     defines: the static link would take it from there only when another
#     call had already pulled that object in.
#
# Each fault is one line, "FILE:LINE: ..." or "LIBRARY(OBJECT): ...", and
# the status is 1 when there is one.
set -euo pipefail
export LC_ALL=C

# The headers of the program that a plug-in includes: the host interface
# and the selector values they share.
plugin_headers="core/host_interface.h core/selectors.h"

layer_list() {
    local source="$1"
    sed -n 's/^set(QRV_LAYERS \(.*\))$/\1/p' "$source/cmake/QrvTargets.cmake"
}

check_includes() {
    local source="$1"
    local layers
    layers="platform $(layer_list "$source")"
    if [ "$layers" = "platform " ]; then
        echo "check_layers: no QRV_LAYERS in $source/cmake/QrvTargets.cmake"
        return 1
    fi
    local folders=(${layers} tests bench plugins tools)
    cd "$source"
    local existing=()
    for folder in "${folders[@]}"; do
        [ -d "$folder" ] && existing+=("$folder")
    done
    grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "${existing[@]}" |
        awk -v layers="$layers" -v plugin_headers="$plugin_headers" '
        BEGIN {
            n = split(layers, order, " ")
            for (i = 1; i <= n; ++i) rank[order[i]] = i
            split(plugin_headers, names, " ")
            for (i in names) plugin_header[names[i]] = 1
            faults = 0
        }
        {
            # FILE:LINE:TEXT
            colon = index($0, ":")
            file = substr($0, 1, colon - 1)
            rest = substr($0, colon + 1)
            colon = index(rest, ":")
            line = substr(rest, 1, colon - 1)
            text = substr(rest, colon + 1)
            split(file, parts, "/")
            from = parts[1]
            start = index(text, "\"")
            header = substr(text, start + 1)
            header = substr(header, 1, index(header, "\"") - 1)
            split(header, hparts, "/")
            to = hparts[1]
            if (from == "program" || from == "tests" || from == "bench" || to == from) next
            if (from == "tools" && (parts[2] == "stackbuild" || parts[2] == "qrvscript")) next
            if (from == "plugins") {
                if (to == "platform" || (header in plugin_header)) next
                why = "a plug-in includes only platform/ and " plugin_headers
            } else if (from == "tools") {
                why = "the build tools stand apart from the program"
            } else if (!(to in rank)) {
                why = to "/ is not a layer"
            } else if (rank[to] > rank[from]) {
                why = to "/ is a layer above " from "/"
            } else {
                next
            }
            printf "%s:%s: includes \"%s\": %s (docs/LAYERS.md)\n", file, line, header, why
            ++faults
        }
        END { exit faults > 0 ? 1 : 0 }'
}

check_links() {
    local faults=0 pair layer library i j
    local names=() libraries=()
    for pair in "$@"; do
        names+=("${pair%%=*}")
        libraries+=("${pair#*=}")
    done
    local work
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' RETURN
    for i in "${!libraries[@]}"; do
        # Strong definitions only: an inline function's weak copies may sit
        # in any library that uses it.
        nm -g "${libraries[$i]}" 2>/dev/null |
            awk 'NF == 3 && $2 ~ /^[TDBRCGSi]$/ { print $3 }' | sort -u >"$work/defined.$i"
        nm -A -g -u "${libraries[$i]}" 2>/dev/null |
            awk '{ print $NF "\t" $1 }' | sort -u >"$work/undefined.$i"
    done
    for i in "${!libraries[@]}"; do
        for j in "${!libraries[@]}"; do
            [ "$j" -gt "$i" ] || continue
            # SYMBOL <tab> ARCHIVE:OBJECT: of each undefined symbol above.
            join -t $'\t' "$work/undefined.$i" "$work/defined.$j" >"$work/up" || true
            while IFS=$'\t' read -r symbol where; do
                where="${where%:}"
                printf '%s: calls %s, defined in %s, a layer above %s (docs/LAYERS.md)\n' \
                    "$(basename "${where%%:*}")(${where#*:})" "$(c++filt "$symbol")" \
                    "${names[$j]}/" "${names[$i]}/"
                faults=$((faults + 1))
            done <"$work/up"
        done
    done
    [ "$faults" -eq 0 ]
}

case "${1:-}" in
includes) check_includes "$2" ;;
links) shift; check_links "$@" ;;
*)
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
