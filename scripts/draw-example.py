#!/usr/bin/env python3
"""Renders the program's example picture, a lake below mountains on a summer day, into
resources/example.jpg.

The scene is drawn from value noise with a fixed seed, so it is our own work and comes out the
same on every run. It has what a resize is judged by: soft gradients, hard ridge lines, fine
grass texture and small bright flowers. The JPEG is written by the program's own encoder.
Run from the repository's root with the developer tool built:
    python3 scripts/draw-example.py build/test/bench/amp-image
"""
import math
import random
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

WIDTH, HEIGHT = 960, 640
HORIZON = 0.60  # the lake's far shore, as a share of the height
SHORE = 0.74    # where the meadow begins
SUN = (0.74, 0.22)

rng = random.Random(20261212)
LATTICE = 256
VALUES = [rng.random() for _ in range(LATTICE * LATTICE)]


def lattice(ix, iy):
    return VALUES[(iy % LATTICE) * LATTICE + (ix % LATTICE)]


def smooth(t):
    return t * t * (3 - 2 * t)


def noise(x, y):
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = smooth(x - ix), smooth(y - iy)
    top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * fx
    bottom = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * fx
    return top + (bottom - top) * fy


def fbm(x, y, octaves):
    total, amplitude, norm = 0.0, 1.0, 0.0
    for _ in range(octaves):
        total += noise(x, y) * amplitude
        norm += amplitude
        x, y, amplitude = x * 2.03, y * 2.03, amplitude * 0.5
    return total / norm


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def ridge(x, scale, offset, height, base):
    """The height of a mountain ridge above the horizon at column x, in pixels."""
    v = fbm(x / scale + offset, offset, 6)
    return base + height * (v - 0.3)


def sky(x, y):
    t = y / (HORIZON * HEIGHT)
    colour = mix((52, 102, 186), (196, 218, 236), t ** 0.8)
    sx, sy = SUN[0] * WIDTH, SUN[1] * HEIGHT
    d = math.hypot(x - sx, y - sy)
    glow = math.exp(-d / 90.0)
    colour = mix(colour, (255, 246, 214), min(1.0, glow * 0.9))
    if d < 22:
        colour = (255, 252, 236)
    cloud = fbm(x / 180.0, y / 60.0 + 7.0, 5)
    cover = max(0.0, min(1.0, (cloud - 0.52) * 4.0)) * (1.0 - 0.5 * t)
    shade = 0.82 + 0.18 * fbm(x / 40.0 + 3.0, y / 25.0, 3)
    return mix(colour, (250 * shade, 250 * shade, 252 * shade), cover)


def land(x, y, far_top, near_top):
    """Mountains, far and near, above the horizon; none where the sky shows."""
    horizon = HORIZON * HEIGHT
    if y >= horizon - near_top:
        depth = (y - (horizon - near_top)) / max(1.0, near_top)
        rock = fbm(x / 30.0, y / 12.0 + 40.0, 4)
        green = mix((64, 92, 70), (38, 66, 48), depth)
        return mix(green, (96, 104, 96), max(0.0, rock - 0.55) * 1.5)
    if y >= horizon - far_top:
        depth = (y - (horizon - far_top)) / max(1.0, far_top)
        snow = 1.0 if depth < 0.12 and fbm(x / 14.0, y / 6.0 + 90.0, 3) > 0.45 else 0.0
        stone = mix((120, 138, 168), (92, 114, 146), depth)
        return mix(stone, (236, 240, 246), snow)
    return None


def scene_above_water(x, y, far, near):
    colour = land(x, y, far[x], near[x])
    return colour if colour is not None else sky(x, y)


def water(x, y, far, near):
    horizon = HORIZON * HEIGHT
    below = y - horizon
    ripple = (fbm(x / 70.0, y / 4.0 + 20.0, 3) - 0.5) * (4.0 + below * 0.25)
    mirrored = horizon - below - 1 + ripple
    mx = min(WIDTH - 1, max(0, int(x + ripple * 0.5)))
    reflected = scene_above_water(mx, max(0.0, mirrored), far, near)
    depth = below / ((SHORE - HORIZON) * HEIGHT)
    tint = mix((40, 80, 110), (30, 60, 70), depth)
    glint = fbm(x / 9.0, y / 2.0 + 60.0, 2)
    colour = mix(reflected, tint, 0.35 + 0.25 * depth)
    if glint > 0.72 and abs(x - SUN[0] * WIDTH) < 60 + below:
        colour = mix(colour, (255, 250, 230), 0.6)
    return colour


def meadow(x, y):
    depth = (y - SHORE * HEIGHT) / ((1 - SHORE) * HEIGHT)
    base = mix((118, 150, 62), (58, 102, 36), depth)
    blades = fbm(x / (1.2 + 2.0 * depth), y / (8.0 + 30.0 * depth) + 80.0, 4)
    patches = fbm(x / 120.0, y / 40.0 + 120.0, 3)
    colour = mix(base, (180, 176, 84), max(0.0, patches - 0.55) * 1.6)
    return tuple(c * (0.7 + 0.6 * blades) for c in colour)


def flowers(pixels):
    colours = [(250, 228, 60), (252, 252, 248), (214, 52, 64), (170, 90, 200)]
    top = int(SHORE * HEIGHT) + 6
    for _ in range(900):
        y = rng.randint(top, HEIGHT - 3)
        depth = (y - top) / (HEIGHT - top)
        radius = 0.8 + 2.6 * depth
        x = rng.randint(3, WIDTH - 4)
        colour = rng.choice(colours)
        r = int(math.ceil(radius))
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                d = math.hypot(dx, dy)
                if d <= radius and 0 <= y + dy < HEIGHT and 0 <= x + dx < WIDTH:
                    t = min(1.0, radius - d + 0.3)
                    index = (y + dy) * WIDTH + x + dx
                    pixels[index] = mix(pixels[index], colour, t)


def render():
    far = [ridge(x, 260.0, 11.0, 230.0, 70.0) for x in range(WIDTH)]
    near = [ridge(x, 140.0, 31.0, 120.0, 20.0) for x in range(WIDTH)]
    pixels = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if y < HORIZON * HEIGHT:
                pixels.append(scene_above_water(x, y, far, near))
            elif y < SHORE * HEIGHT:
                pixels.append(water(x, y, far, near))
            else:
                pixels.append(meadow(x, y))
    flowers(pixels)
    return pixels


def write_bmp(path, pixels):
    row_size = (WIDTH * 3 + 3) & ~3
    header = struct.pack("<2sIHHI", b"BM", 54 + row_size * HEIGHT, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, row_size * HEIGHT, 2835, 2835, 0, 0)
    rows = []
    for y in reversed(range(HEIGHT)):
        row = bytearray()
        for r, g, b in pixels[y * WIDTH:(y + 1) * WIDTH]:
            row += bytes((max(0, min(255, round(b))), max(0, min(255, round(g))), max(0, min(255, round(r)))))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    path.write_bytes(header + info + b"".join(rows))


def main():
    tool = sys.argv[1] if len(sys.argv) > 1 else "build/test/bench/amp-image"
    with tempfile.TemporaryDirectory() as folder:
        bitmap = Path(folder) / "example.bmp"
        write_bmp(bitmap, render())
        subprocess.run([tool, "convert", str(bitmap), "resources/example.jpg"], check=True)


if __name__ == "__main__":
    main()
