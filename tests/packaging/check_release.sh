#!/usr/bin/env bash
# The release that CMake builds is the one that the changelog, the AppStream data and the
# manual pages describe: same version, and the same date in the changelog and AppStream.
#   check_release.sh VERSION CHANGELOG METAINFO PAGE...
set -euo pipefail
version=$1 changelog=$2 metainfo=$3
shift 3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

logged=$(dpkg-parsechangelog -l "$changelog" -S Version)
[ "$logged" = "$version" ] || fail "the changelog's latest entry is $logged, not $version"
date=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)

# AppStream lists the releases newest first.
release=$(python3 -c '
import sys, xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).find("releases/release")
print("none" if r is None else "%s %s" % (r.get("version"), r.get("date")))' "$metainfo")
[ "$release" = "$version $date" ] ||
    fail "the AppStream data's latest release is \"$release\", not \"$version $date\""

for page in "$@"; do
    grep -q "^\.TH .* \"Listes $version\"" "$page" || fail "$page is not the page of Listes $version"
done
echo "Listes $version of $date in the changelog, the AppStream data and the manual pages"
