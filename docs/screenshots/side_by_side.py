#!/usr/bin/env python3
"""Puts pictures of one size next to each other, left to right, with a 12-pixel white gap between them
(tiers.png: the High and the Low shot of Level 1). Plain Python, with colour_blind.py's PNG reading.

Usage: side_by_side.py OUT.png IN.png IN.png...
"""
import sys

from colour_blind import read_png, write_png

GAP = 12


def main():
    out, pictures = sys.argv[1], [read_png(p) for p in sys.argv[2:]]
    width, height = pictures[0][0], pictures[0][1]
    assert all(p[0] == width and p[1] == height for p in pictures), "the pictures differ in size"
    gap = bytes([255] * 3 * GAP)
    rows = []
    for y in range(height):
        parts = []
        for _, _, channels, picture_rows in pictures:
            line = picture_rows[y]
            parts.append(bytes(line[x * channels + k] for x in range(width) for k in range(3)))
        rows.append(gap.join(parts))
    write_png(out, len(pictures) * width + (len(pictures) - 1) * GAP, height, rows)


if __name__ == "__main__":
    main()
