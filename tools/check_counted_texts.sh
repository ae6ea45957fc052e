#!/usr/bin/env bash
# tools/check_counted_texts.sh: no library writes a PascalString with a
# count of its own. A text literal that begins with a numeric escape is such
# a count (or a text that looks like one); the libraries write "word"_pascal
# (plugins/common/pascal_literal.h), whose count the compiler makes.
#
#   check_counted_texts.sh SOURCE_DIR
#
# Each fault is one line, "FILE:LINE: ...", and the status is 1 when there
# is one.
set -euo pipefail
export LC_ALL=C

source="$1"
faults="$(grep -rnE "(^|[^A-Za-z0-9_'\\\\])\"\\\\(x[0-9A-Fa-f]|[0-7])" "$source/plugins" \
    --include='*.cpp' --include='*.h' | grep -v '_pascal' || true)"
if [ -n "$faults" ]; then
    printf '%s\n' "$faults" | sed 's/$/: a counted text written by hand; write "..."_pascal/'
    exit 1
fi
