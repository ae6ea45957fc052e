#!/usr/bin/env bash
# tools/check_plugin_imports.sh: no plug-in library imports anything of the
# program; it reaches the player only through the host interface table.
#
#   check_plugin_imports.sh PROGRAM FOLDER... -- LIBRARY...
#     Every *.KBX of the folders: no symbol it leaves undefined is defined
#     by the program (its dynamic symbols) or by one of the program's
#     libraries, and it needs no library but the system's and the platform's.
#
# Each fault is one line, "KBX: ...", and the status is 1 when there is one;
# finding no .KBX at all is a fault too.
set -euo pipefail
export LC_ALL=C

program="$1"
shift
folders=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    folders+=("$1")
    shift
done
[ $# -gt 0 ] && shift
libraries=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
    nm -D --defined-only "$program" | awk '{print $NF}'
    for library in "${libraries[@]}"; do
        nm --defined-only --extern-only "$library" 2>/dev/null | awk 'NF >= 3 {print $NF}'
    done
} | sed 's/@.*//' |
    # A sanitized program carries its runtime's symbols; those are not the program's.
    grep -v -E '^__(asan|lsan|ubsan|sanitizer|interceptor)_' | sort -u >"$work/program"

status=0
count=0
for folder in "${folders[@]}"; do
    [ -d "$folder" ] || continue
    for plugin in "$folder"/*.KBX; do
        [ -e "$plugin" ] || continue
        # A file that is no library (a test's broken one) imports nothing.
        readelf -h "$plugin" >/dev/null 2>&1 || continue
        count=$((count + 1))
        nm -D --undefined-only "$plugin" | awk '{print $NF}' | sed 's/@.*//' | sort -u >"$work/imports"
        while read -r symbol; do
            echo "$plugin: imports $symbol, which the program defines"
            status=1
        done < <(comm -12 "$work/imports" "$work/program")
        while read -r needed; do
            case "$needed" in
            libc.so.* | libm.so.* | libstdc++.so.* | libgcc_s.so.* | libqrvplatform.so | ld-linux*) ;;
            # A sanitized build links each library with its sanitizer's runtime.
            libclang_rt.* | libasan.so.* | libubsan.so.*) ;;
            *)
                echo "$plugin: needs $needed"
                status=1
                ;;
            esac
        done < <(readelf -d "$plugin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    done
done
if [ "$count" -eq 0 ]; then
    echo "check_plugin_imports: no plug-in library in ${folders[*]}"
    status=1
fi
exit $status
