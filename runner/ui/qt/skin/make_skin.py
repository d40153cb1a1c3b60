#!/usr/bin/env python3
"""Draws the graphic layout's skin: a 490 x 324 picture whose pure red (255, 0, 0) pixels are
cut away by the window's mask. Writes graphic_skin.png beside this file; run it again after a
change and commit the picture. Plain Python (zlib only), hard edges so that no blended red
survives the mask."""
import math
import os
import struct
import zlib

W, H = 490, 324
RED = (255, 0, 0)
px = [[RED] * W for _ in range(H)]


def inside_round_rect(x, y, l, t, r, b, rad):
    if x < l or x >= r or y < t or y >= b:
        return False
    cx = min(max(x, l + rad), r - 1 - rad)
    cy = min(max(y, t + rad), b - 1 - rad)
    return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad


def mix(a, b, f):
    return tuple(int(a[i] + (b[i] - a[i]) * f) for i in range(3))


def fill_round_rect(l, t, r, b, rad, top, bottom):
    for y in range(t, b):
        colour = mix(top, bottom, (y - t) / max(1, b - t - 1))
        for x in range(l, r):
            if inside_round_rect(x, y, l, t, r, b, rad):
                px[y][x] = colour


def outline_round_rect(l, t, r, b, rad, colour, width=1):
    for y in range(t, b):
        for x in range(l, r):
            if inside_round_rect(x, y, l, t, r, b, rad) and not inside_round_rect(
                    x, y, l + width, t + width, r - width, b - width, max(0, rad - width)):
                px[y][x] = colour


def fill_circle(cx, cy, rad, inner, outer):
    for y in range(int(cy - rad), int(cy + rad) + 1):
        for x in range(int(cx - rad), int(cx + rad) + 1):
            d = math.hypot(x - cx, y - cy)
            if d <= rad and 0 <= x < W and 0 <= y < H:
                px[y][x] = mix(inner, outer, d / rad)


# The body around the transcript, status line and busy strip.
fill_round_rect(130, 22, 480, 322, 22, (70, 104, 150), (28, 44, 72))
outline_round_rect(130, 22, 480, 322, 22, (150, 180, 220), 2)
# The wing on the left with the Cancel button and the title.
fill_round_rect(4, 4, 156, 150, 26, (86, 124, 176), (38, 58, 92))
outline_round_rect(4, 4, 156, 150, 26, (160, 190, 230), 2)
# Where wing and body meet: a plain joint, no outline across it.
fill_round_rect(140, 30, 160, 142, 0, (76, 112, 160), (40, 62, 98))
# Bezel around the transcript (164, 45, 290 x 247).
fill_round_rect(156, 37, 462, 300, 8, (14, 22, 36), (20, 30, 48))
outline_round_rect(156, 37, 462, 300, 8, (110, 140, 185), 1)
# Tray of the status line and the busy strip.
fill_round_rect(140, 290, 460, 318, 6, (22, 34, 56), (14, 22, 36))
# Rivets, and a lamp on the wing below the title.
for x, y in ((146, 40), (146, 280), (470, 40), (470, 280), (20, 20), (140, 20)):
    fill_circle(x, y, 4, (220, 230, 245), (80, 100, 130))
fill_circle(80, 134, 8, (140, 240, 160), (30, 110, 60))


def png(path):
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


png(os.path.join(os.path.dirname(os.path.abspath(__file__)), "graphic_skin.png"))
