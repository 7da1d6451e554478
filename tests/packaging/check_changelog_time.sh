#!/bin/sh
# The time that a build without git history gives its packages: the newest entry of the release
# notes, read by ChangelogTime.cmake, is the time that date(1) reads from the same line, in any
# time zone and on the last day of February; notes without a dated entry stop the configuration
# with one line, rather than give a made-up time.
#   check_changelog_time.sh CHANGELOGTIME.cmake
set -eu
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for date in "Tue, 15 Dec 2026 12:00:00 +0000" "Thu, 29 Feb 2024 23:59:59 +0200" \
    "Mon, 1 Jan 1990 00:30:00 -0130"; do
    # The newest entry first, then an older one.
    printf 'listes (1.1.0) unstable; urgency=medium\n\n  * Newer.\n\n -- A <a@example.org>  %s\n\nlistes (1.0.0) unstable; urgency=medium\n\n  * Older.\n\n -- A <a@example.org>  Sun, 1 Mar 2020 08:09:07 +0000\n' \
        "$date" >"$work/changelog"
    got=$(cmake -DCHANGELOG="$work/changelog" -P "$script" 2>&1)
    wanted=$(date -d "$date" +%s)
    [ "$got" = "$wanted" ] || fail "the changelog dated $date gives $got, not $wanted"
done

printf 'listes (1.1.0) UNRELEASED; urgency=medium\n\n  * Not yet dated.\n' >"$work/changelog"
if got=$(cmake -DCHANGELOG="$work/changelog" -P "$script" 2>&1); then
    fail "a changelog without a dated entry gives $got"
fi
echo "$got" | grep -q "No dated entry" || fail "a changelog without a dated entry says: $got"
echo "ChangelogTime.cmake: the newest entry's time, in every time zone; no entry, no time"
