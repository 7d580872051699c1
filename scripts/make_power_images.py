#!/usr/bin/env python3
"""Draws the power panel's images (battery states and phone types) as small RGBA PNGs.

Run from the repository root: python3 scripts/make_power_images.py
The images go to resources/skin/power/. Only the standard library is used.
"""
import os
import struct
import zlib

OUT = os.path.join("resources", "skin", "power")


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(y0, 0), min(y1, self.h)):
            for x in range(max(x0, 0), min(x1, self.w)):
                self.px[y][x] = colour

    def frame(self, x0, y0, x1, y1, colour, t=1):
        self.rect(x0, y0, x1, y0 + t, colour)
        self.rect(x0, y1 - t, x1, y1, colour)
        self.rect(x0, y0, x0 + t, y1, colour)
        self.rect(x1 - t, y0, x1, y1, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            self.rect(x, y, x + 2, y + 2, colour)

    def png(self):
        raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


GREY = (0xE0, 0xE4, 0xEC, 0xFF)
GREEN = (0x3D, 0xDC, 0x84, 0xFF)
AMBER = (0xFF, 0xC1, 0x3B, 0xFF)
RED = (0xF0, 0x55, 0x55, 0xFF)
DIM = (0x7F, 0x87, 0x99, 0xFF)


def battery(fill, colour, bolt=False):
    c = Canvas(28, 16)
    c.frame(0, 1, 24, 15, GREY, 2)
    c.rect(24, 5, 27, 11, GREY)
    c.rect(3, 4, 3 + round(18 * fill), 12, colour)
    if bolt:
        c.line(14, 3, 10, 8, (0x20, 0x24, 0x2C, 0xFF))
        c.line(10, 8, 16, 8, (0x20, 0x24, 0x2C, 0xFF))
        c.line(16, 8, 12, 13, (0x20, 0x24, 0x2C, 0xFF))
    return c


def phone(mark, colour):
    # The icon sits at the left of a wide strip; the label's text starts after it.
    c = Canvas(160, 24)
    c.frame(4, 1, 18, 23, colour, 2)
    c.rect(9, 19, 13, 21, colour)
    if mark == "apple":
        c.rect(9, 7, 14, 13, colour)
        c.rect(12, 5, 14, 7, colour)
    elif mark == "bar":
        c.rect(7, 6, 15, 8, colour)
        c.rect(7, 10, 15, 12, colour)
        c.rect(7, 14, 15, 16, colour)
    elif mark == "dot":
        c.rect(9, 9, 13, 13, colour)
    elif mark == "none":
        c.line(2, 2, 20, 21, RED)
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    images = {
        "powered.png": battery(1.0, GREEN),
        "powering.png": battery(0.6, AMBER, bolt=True),
        "power.png": battery(0.5, GREY),
        "Phone_type_iphone.png": phone("apple", GREY),
        "Phone_type_samsung.png": phone("bar", GREY),
        "Phone_type_other.png": phone("dot", GREY),
        "Phone_type_no_device.png": phone("none", DIM),
    }
    for name, canvas in images.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(canvas.png())


if __name__ == "__main__":
    main()
