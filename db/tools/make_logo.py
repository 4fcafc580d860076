#!/usr/bin/env python3
"""Draws the demo company's logo (a PNG) and prints it as a hexadecimal text.

The demo data stores the picture in zelta_fis.empresa.logotipo as
decode('<hex>', 'hex'). Run again only to change the picture:

    python3 db/tools/make_logo.py > /tmp/logo.hex
"""

import struct
import sys
import zlib

WIDTH, HEIGHT = 186, 60
NAVY = (16, 42, 92)
SKY = (74, 144, 217)
SNOW = (196, 218, 240)
WHITE = (255, 255, 255)

# 5 x 7 capitals for the company's name.
FONT = {
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    " ": ["00000"] * 7,
}


def blank_picture():
    return [[WHITE for _ in range(WIDTH)] for _ in range(HEIGHT)]


def draw_mountains(pixels):
    """Two peaks on the left, the higher one with snow on its top."""
    base = HEIGHT - 6
    for x in range(4, 62):
        for peak_x, peak_y, colour in ((22, 8, NAVY), (42, 18, SKY)):
            top = peak_y + abs(x - peak_x)
            for y in range(top, base):
                pixels[y][x] = SNOW if colour == NAVY and y < peak_y + 7 else colour


def draw_text(pixels, text, left, top, scale, colour):
    x = left
    for letter in text:
        for row, bits in enumerate(FONT[letter]):
            for column, bit in enumerate(bits):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            pixels[top + row * scale + dy][x + column * scale + dx] = colour
        x += 6 * scale


def png(pixels):
    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    pixels = blank_picture()
    draw_mountains(pixels)
    draw_text(pixels, "SERRA AZUL", 64, 14, 2, NAVY)
    draw_text(pixels, "COMERCIAL", 65, 38, 2, SKY)
    for x in range(4, WIDTH - 4):
        pixels[HEIGHT - 5][x] = NAVY
    sys.stdout.write(png(pixels).hex() + "\n")


if __name__ == "__main__":
    main()
