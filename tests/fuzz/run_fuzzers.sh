#!/usr/bin/env bash
# tests/fuzz/run_fuzzers.sh BUILD_DIR [SECONDS] [TARGET...]: runs each fuzz
# target of BUILD_DIR (a clang build, best with QRV_SANITIZE=ON) for SECONDS
# (60) on a copy of its seeds, all at once. New inputs go to
# BUILD_DIR/fuzz-work/<target>/corpus, crashes beside them, logs to
# BUILD_DIR/fuzz-work/<target>.log. Exits 1 when any target found a fault.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:?usage: run_fuzzers.sh BUILD_DIR [SECONDS] [TARGET...]}" && pwd)"
seconds="${2:-60}"
shift $(( $# >= 2 ? 2 : $# ))
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
    for program in "$build"/tests/fuzz/*_fuzz; do
        [ -x "$program" ] && targets+=("$(basename "$program" _fuzz)")
    done
fi
[ "${#targets[@]}" -gt 0 ] || { echo "run_fuzzers: no fuzz targets in $build (a clang build makes them)"; exit 1; }
work="$build/fuzz-work"
pids=()
for name in "${targets[@]}"; do
    mkdir -p "$work/$name/corpus"
    "$build/tests/fuzz/${name}_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$work/$name/" "$work/$name/corpus" "$top/corpus/$name" \
        >"$work/$name.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
    if wait "${pids[$i]}"; then
        echo "${targets[$i]}: $(grep -E '^Done [0-9]+ runs' "$work/${targets[$i]}.log" | tail -1)"
    else
        echo "${targets[$i]}: FAULT, see $work/${targets[$i]}.log"
        status=1
    fi
done
exit "$status"
