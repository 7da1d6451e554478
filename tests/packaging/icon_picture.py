#!/usr/bin/env python3
"""What a user must still make out in one image of the program's icon, whatever its size: three
cells, each with its value (blue) apart from the others, joined by their links into one black
outline, and the last pointer crossed out: red on both diagonals of the cross, not one bar.
And the Windows icon as a whole (ico_problems): the 16-colour image that the program has always
carried, then 16, 24, 32, 48 and 256 pixels in 32-bit colour, each showing that picture.

    icon_picture.py IMAGE...    checks each image (any format that ImageMagick reads)
"""
import subprocess
import sys
from pathlib import Path

COLOURS = {
    "black": (0, 0, 0), "blue": (0, 0, 255), "yellow": (255, 255, 0), "red": (255, 0, 0),
    "white": (255, 255, 255), "grey": (128, 128, 128),
}


def colour_names(image):
    """The image's size and its pixels, row by row, each the name of the nearest of the icon's
    colours, or None where it is mostly transparent."""
    size = subprocess.run(["convert", str(image), "-format", "%w %h", "info:"], check=True,
                          capture_output=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    data = subprocess.run(["convert", str(image), "-depth", "8", "rgba:-"], check=True,
                          capture_output=True).stdout
    names = []
    for y in range(height):
        row = []
        for x in range(width):
            r, g, b, a = data[(y * width + x) * 4:(y * width + x) * 4 + 4]
            row.append(None if a < 128 else min(
                COLOURS, key=lambda n: sum((c - d) ** 2 for c, d in zip((r, g, b), COLOURS[n]))))
        names.append(row)
    return width, height, names


def regions(names, *colours, corners=False):
    """The regions of the colours, each a set of (x, y): pixels touching by a side, or by a
    corner too."""
    left = {(x, y) for y, row in enumerate(names) for x, name in enumerate(row)
            if name in colours}
    found = []
    while left:
        todo, region = [left.pop()], set()
        while todo:
            x, y = todo.pop()
            region.add((x, y))
            steps = [(1, 0), (-1, 0), (0, 1), (0, -1)]
            if corners:
                steps += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
            for near in ((x + dx, y + dy) for dx, dy in steps):
                if near in left:
                    left.remove(near)
                    todo.append(near)
        found.append(region)
    return found


def problems(image):
    """What is missing from the picture, in words; empty when everything shows."""
    width, height, names = colour_names(image)
    found = []
    values = [region for region in regions(names, "blue") if len(region) >= 2]
    if len(values) != 3:
        found.append(f"{len(values)} values apart, not 3")
    # The cross is drawn over the last cell's outline, its strokes meeting by their corners.
    outlines = [region for region in regions(names, "black", "red", corners=True)
                if len(region) >= 2]
    if len(outlines) != 1:
        found.append(f"the cells and links make {len(outlines)} shapes, not one")
    red = {(x, y) for y, row in enumerate(names) for x, name in enumerate(row) if name == "red"}
    if not red:
        found.append("no red cross")
    else:
        xs, ys = [x for x, _ in red], [y for _, y in red]
        left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)
        if right - left < 2 or bottom - top < 2:
            found.append(f"the cross is a bar of {right - left + 1} x {bottom - top + 1}")
        else:
            # Both strokes reach the corners of the cross's box and meet in its middle, each
            # point within a pixel of the 16-pixel icon.
            near = max(1, width // 16)
            middle = ((left + right) / 2, (top + bottom) / 2)
            for point in ((left, top), (right, top), (left, bottom), (right, bottom)):
                if not any(abs(x - point[0]) <= near and abs(y - point[1]) <= near
                           for x, y in red):
                    found.append(f"the cross does not reach its corner {point}")
            if not any(abs(x - middle[0]) <= near and abs(y - middle[1]) <= near
                       for x, y in red):
                found.append("the cross's strokes do not meet")
            for row in range(top, bottom + 1):
                if sum(1 for x, y in red if y == row) > (right - left + 1) * 2 // 3 + 1:
                    found.append(f"row {row} of the cross is a bar")
                    break
    return [f"{width} x {height}: {problem}" for problem in found]


# What icotool -l lists of the Windows icon's images, in any order.
SIXTEEN_COLOURS = "--width=32 --height=32 --bit-depth=4 --palette-size=16"
TRUE_COLOUR = [f"--width={size} --height={size} --bit-depth=32 --palette-size=0"
               for size in (16, 24, 32, 48, 256)]
ICO_IMAGES = sorted([SIXTEEN_COLOURS, *TRUE_COLOUR])


def rgba_pixels(picture):
    """The picture's pixels as (r, g, b, a), with every transparent pixel the same."""
    data = subprocess.run(["convert", str(picture), "-depth", "8", "rgba:-"],
                          check=True, capture_output=True).stdout
    pixels = [tuple(data[i:i + 4]) for i in range(0, len(data), 4)]
    return [(0, 0, 0, 0) if a == 0 else (r, g, b, a) for r, g, b, a in pixels]


def ico_problems(ico, xpm, shown_16, scratch):
    """What is wrong with the Windows icon ico, in words: its images and their sizes and depths;
    the 16-colour one, pixel for pixel the picture xpm; each other one's picture; the 16-pixel
    one, pixel for pixel the picture shown_16, which shows it 8 times as large."""
    listed = subprocess.run(["icotool", "-l", str(ico)], check=True, capture_output=True,
                            text=True).stdout.splitlines()
    images = {}
    for line in listed:
        index, _, description = line.removeprefix("--icon ").partition(" ")
        images[description] = int(index.removeprefix("--index="))
    if sorted(images) != ICO_IMAGES:
        return [f"{ico.name} holds {sorted(images)}, not {ICO_IMAGES}"]
    found = []
    extracted = {}
    for description, index in images.items():
        png = scratch / f"{ico.stem}-{index}.png"
        subprocess.run(["icotool", "-x", f"--index={index}", "-o", str(png), str(ico)],
                       check=True)
        extracted[description] = png
    legacy = rgba_pixels(extracted[SIXTEEN_COLOURS])
    drawn = rgba_pixels(xpm)
    differing = sum(a != b for a, b in zip(legacy, drawn)) + abs(len(legacy) - len(drawn))
    if differing:
        found.append(f"its 16-colour image differs from {xpm.name} in {differing} pixels")
    for description in TRUE_COLOUR:
        found += problems(extracted[description])
    small = extracted[TRUE_COLOUR[0]]
    enlarged = scratch / f"{ico.stem}-16-enlarged.png"
    subprocess.run(["convert", str(small), "-filter", "point", "-resize", "800%", str(enlarged)],
                   check=True)
    if rgba_pixels(enlarged) != rgba_pixels(shown_16):
        found.append(f"its 16-pixel image is not the one that {shown_16.name} shows")
    return found


def main():
    failed = False
    for image in map(Path, sys.argv[1:]):
        for problem in problems(image):
            print(f"FAIL: {image.name}: {problem}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
