#!/usr/bin/env bash
# The icon as the build renders it for the desktop's menus and panels, from its drawings:
# - each size is its own square image, in 32-bit colour;
# - the drawings for 16, 24 and 32 pixels sit on their pixel grid: no smeared edge, every pixel
#   one of the icon's colours or transparent;
# - the one for 32 pixels is the picture that src/listes.xpm draws, which Windows also carries;
# - at every size, and at 256 pixels from the scalable drawing, the cells, their links and the
#   cross still show (icon_picture.py).
#   check_icons.sh DRAWINGS_DIR ICON.xpm RENDERED_DIR
set -euo pipefail
drawings=$1 xpm=$2 rendered=$3
here=$(dirname "$0")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

pictures=()
for size in 16 24 32 48; do
    png=$rendered/listes-$size.png
    [ -f "$png" ] || { fail "no $png"; continue; }
    kind=$(file -b "$png")
    [[ $kind == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] ||
        fail "listes-$size.png is not $size x $size in 32-bit colour: $kind"
    pictures+=("$png")
    [ "$size" -le 32 ] || continue
    partial=$(convert "$png" -alpha extract -fx 'u>0 && u<1' -format '%[fx:round(mean*w*h)]' info:)
    colours=$(convert "$png" -alpha off -unique-colors -format '%w' info:)
    echo "listes-$size.svg at $size x $size: $colours colours, $partial half-transparent pixels"
    ((partial == 0)) || fail "listes-$size.png has $partial half-transparent pixels: off its grid"
    ((colours <= 7)) || fail "listes-$size.png has $colours colours: its edges are smeared"
done

# compare prints the number of pixels that differ by more than the fuzz, on standard error.
differing=$(compare -metric AE -fuzz 25% "$rendered/listes-32.png" "$xpm" null: 2>&1 || true)
echo "listes-32.png against $(basename "$xpm"): $differing of 1024 pixels differ"
[[ $differing =~ ^[0-9]+$ ]] || fail "compare said: $differing"
[[ $differing =~ ^[0-9]+$ ]] && ((differing > 32)) &&
    fail "listes-32.png is not the picture of $(basename "$xpm")"

rsvg-convert --width 256 --height 256 "$drawings/listes.svg" --output "$scratch/listes-256.png"
python3 -B "$here/icon_picture.py" "${pictures[@]}" "$scratch/listes-256.png" || failed=1
((failed == 0)) && echo "every size in place, crisp, and showing the cells, links and cross"
exit $failed
