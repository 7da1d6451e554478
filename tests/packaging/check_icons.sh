#!/usr/bin/env bash
# The scalable icon is a drawing of the same picture as the 32 x 32 one: rendered at 32 x 32,
# it may differ only where its edges are smoothed.
#   check_icons.sh ICON.svg ICON.png
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
rsvg-convert --width 32 --height 32 "$1" --output "$scratch/svg.png"
# compare prints the number of pixels that differ by more than the fuzz, on standard error.
differing=$(compare -metric AE -fuzz 25% "$scratch/svg.png" "$2" null: 2>&1 || true)
echo "pixels that differ: $differing of 1024"
[[ $differing =~ ^[0-9]+$ ]] || { echo "FAIL: compare said: $differing" >&2; exit 1; }
((differing <= 32)) || { echo "FAIL: the two icons are not the same picture" >&2; exit 1; }
