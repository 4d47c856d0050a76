#!/usr/bin/env bash
# Checks the manual page against the program: it documents every option that --help lists and
# no other, and man renders it without a warning (as lintian asks).
#   manual-page-check.sh ZELTIVOR_BINARY MANUAL_PAGE
set -euo pipefail
binary=$1
page=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --help: the options are the lines that begin with two spaces and a double dash.
"$binary" --help | grep -oE '^  --[a-z-]+' | sed 's/^ *//' | sort -u >"$work/help"
# The page: under OPTIONS, the line after each .TP names one option, its dashes escaped.
awk '/^\.SH / { inOptions = ($2 == "OPTIONS") }
     inOptions && previous == ".TP" { print $2 }
     { previous = $1 }' "$page" | sed 's/\\-/-/g' | sort -u >"$work/page"
[ -s "$work/help" ] || { echo "FAIL: --help lists no option" >&2; exit 1; }

failed=0
if ! cmp -s "$work/help" "$work/page"; then
  failed=1
  comm -23 "$work/help" "$work/page" | sed 's/^/FAIL: --help lists, the manual page does not: /' >&2
  comm -13 "$work/help" "$work/page" | sed 's/^/FAIL: the manual page lists, --help does not: /' >&2
fi
# The check lintian makes of a manual page.
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
  man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>"$work/warnings" >/dev/null
if [ -s "$work/warnings" ]; then
  failed=1
  sed 's/^/FAIL: man: /' "$work/warnings" >&2
fi
[ "$failed" -eq 0 ] && echo "the manual page documents the $(wc -l <"$work/help") options of --help"
exit "$failed"
