#!/usr/bin/env bash
# Renders each manual page as Debian's package checks do, with groff's warnings on, and reads
# its whatis line back: any message fails.
#   check_manpages.sh PAGE...
set -euo pipefail
status=0
for page in "$@"; do
    if ! messages=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
        [ -n "$messages" ]; then
        echo "FAIL: $page renders with messages:" >&2
        echo "$messages" >&2
        status=1
    fi
    lexgrog "$page" || { echo "FAIL: $page has no whatis line" >&2; status=1; }
done
exit $status
