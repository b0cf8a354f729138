#!/usr/bin/env python3
"""Draws the program's toolbar icons and about picture into resources/ as PNG files.

The shapes are plain geometry, filled with 4x4 supersampling for smooth edges, so the
images can be redrawn and changed here without any drawing program.
Run from the repository's root: python3 scripts/draw-icons.py
"""
import math
import struct
import zlib
from pathlib import Path

SUPERSAMPLING = 4


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def fill(self, inside, colour):
        """Paints colour over every pixel by the share of its sample points inside."""
        step = 1.0 / SUPERSAMPLING
        for y in range(self.size):
            for x in range(self.size):
                hits = 0
                for sy in range(SUPERSAMPLING):
                    for sx in range(SUPERSAMPLING):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                if hits:
                    self.blend(x, y, colour, hits / (SUPERSAMPLING * SUPERSAMPLING))

    def blend(self, x, y, colour, coverage):
        r, g, b = colour
        dr, dg, db, da = self.pixels[y][x]
        a = coverage
        out_a = a + da / 255.0 * (1 - a)
        if out_a <= 0:
            return
        def mix(c, d):
            return round((c * a + d * da / 255.0 * (1 - a)) / out_a)
        self.pixels[y][x] = (mix(r, dr), mix(g, dg), mix(b, db), round(out_a * 255))

    def polygon(self, points, colour):
        scale = self.size / 64.0
        pts = [(px * scale, py * scale) for px, py in points]
        def inside(x, y):
            result = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result
        self.fill(inside, colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], colour)

    def circle(self, cx, cy, r, colour, inner=0.0):
        s = self.size / 64.0
        def inside(x, y):
            d = math.hypot(x - cx * s, y - cy * s)
            return inner * s <= d <= r * s
        self.fill(inside, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], colour)

    def arc(self, cx, cy, r, width, start, end, colour):
        s = self.size / 64.0
        def inside(x, y):
            d = math.hypot(x - cx * s, y - cy * s)
            angle = math.degrees(math.atan2(y - cy * s, x - cx * s)) % 360
            in_angle = start <= angle <= end if start <= end else (angle >= start or angle <= end)
            return abs(d - r * s) <= width * s / 2 and in_angle
        self.fill(inside, colour)

    def save(self, path):
        raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in self.pixels)
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        path.write_bytes(png)


DARK = (40, 48, 64)
BLUE = (45, 105, 190)
LIGHT_BLUE = (120, 170, 230)
YELLOW = (240, 190, 60)
ORANGE = (215, 150, 40)
WHITE = (250, 250, 250)
GREY = (150, 155, 165)
GREEN = (60, 160, 80)


def tool_open(c):
    c.polygon([(4, 14), (24, 14), (28, 19), (56, 19), (56, 52), (4, 52)], ORANGE)
    c.polygon([(10, 26), (62, 26), (54, 52), (4, 52)], YELLOW)


def tool_save(c):
    c.polygon([(8, 8), (50, 8), (56, 14), (56, 56), (8, 56)], BLUE)
    c.rect(16, 8, 46, 26, WHITE)
    c.rect(36, 11, 42, 23, DARK)
    c.rect(16, 36, 48, 56, LIGHT_BLUE)


def tool_new_batch(c):
    for offset in (12, 6, 0):
        c.rect(8 + offset, 16 - offset, 40 + offset, 56 - offset, GREY)
        c.rect(10 + offset, 18 - offset, 38 + offset, 54 - offset, WHITE)
    c.circle(48, 48, 13, GREEN)
    c.rect(46, 40, 50, 56, WHITE)
    c.rect(40, 46, 56, 50, WHITE)


def tool_preview(c):
    c.circle(26, 26, 17, LIGHT_BLUE)
    c.circle(26, 26, 20, DARK, inner=15)
    c.line(39, 39, 57, 57, 8, DARK)


def tool_preferences(c):
    for y, knob in ((14, 40), (32, 20), (50, 32)):
        c.line(6, y, 58, y, 4, GREY)
        c.rect(knob - 5, y - 8, knob + 5, y + 8, BLUE)


def tool_help(c):
    c.circle(32, 32, 28, BLUE)
    c.arc(32, 24, 9, 6, 180, 90, WHITE)
    c.line(41, 24, 32, 34, 6, WHITE)
    c.rect(29, 33, 35, 41, WHITE)
    c.circle(32, 49, 4, WHITE)


def tool_about(c):
    c.circle(32, 32, 28, BLUE)
    c.circle(32, 18, 4.5, WHITE)
    c.rect(28, 27, 36, 50, WHITE)
    c.rect(24, 46, 40, 50, WHITE)


def tool_print(c):
    c.rect(18, 6, 46, 24, WHITE)
    c.rect(18, 6, 46, 8, GREY)
    c.rect(6, 22, 58, 46, DARK)
    c.circle(50, 30, 3, GREEN)
    c.rect(18, 38, 46, 60, WHITE)
    for y in (44, 50):
        c.rect(22, y, 42, y + 2, GREY)


def about_image(c):
    """A small picture enlarged into a large one."""
    c.rect(2, 2, 62, 62, (235, 240, 248))
    c.rect(26, 6, 60, 40, BLUE)
    c.polygon([(26, 40), (38, 24), (48, 34), (52, 30), (60, 40)], GREEN)
    c.circle(52, 14, 4, YELLOW)
    c.rect(6, 44, 18, 56, BLUE)
    c.polygon([(6, 56), (10, 51), (14, 54), (18, 56)], GREEN)
    c.line(18, 44, 30, 32, 3, DARK)
    c.polygon([(24, 32), (31, 31), (30, 38)], DARK)


def window_icon(c):
    """A photograph growing out of its small copy: the program's own mark."""
    c.rect(4, 4, 60, 60, DARK)
    c.rect(8, 8, 56, 56, LIGHT_BLUE)
    c.polygon([(8, 56), (24, 34), (34, 46), (42, 38), (56, 56)], GREEN)
    c.circle(44, 20, 5, YELLOW)
    c.rect(8, 40, 24, 56, WHITE)
    c.rect(10, 42, 22, 54, BLUE)
    c.line(22, 42, 34, 30, 4, DARK)
    c.polygon([(28, 28), (37, 27), (36, 36)], DARK)


IMAGES = {
    "ToolOpen": (tool_open, 64),
    "ToolSave": (tool_save, 64),
    "ToolNewBatch": (tool_new_batch, 64),
    "ToolPreview": (tool_preview, 64),
    "ToolPreferences": (tool_preferences, 64),
    "ToolHelp": (tool_help, 64),
    "ToolAbout": (tool_about, 64),
    "ToolPrint": (tool_print, 64),
    "AboutImage": (about_image, 96),
    "WindowIcon": (window_icon, 64),
}


def main():
    folder = Path("resources")
    folder.mkdir(exist_ok=True)
    for name, (draw, size) in IMAGES.items():
        canvas = Canvas(size)
        draw(canvas)
        canvas.save(folder / (name + ".png"))


if __name__ == "__main__":
    main()
