#!/usr/bin/env python3
"""Draws logo.bmp, the About box's picture: three cards fanned as a stack
beside the name, in the 16 standard colours so that it shows the same at
every screen depth. Run it from this folder when the design changes; the
build reads the BMP it writes."""
import struct

WIDTH, HEIGHT = 240, 150

# Colour table: the standard 16 colours, by name.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, TEAL, SILVER, GREY, WHITE, YELLOW = 0, 4, 6, 7, 8, 15, 11

# 5 x 7 letters of the name, '#' set.
LETTERS = {
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "l": ["##...", ".#...", ".#...", ".#...", ".#...", ".#...", ".##.."],
}

pixels = [[SILVER] * WIDTH for _ in range(HEIGHT)]


def fill(left, top, right, bottom, color):
    for y in range(max(top, 0), min(bottom, HEIGHT)):
        for x in range(max(left, 0), min(right, WIDTH)):
            pixels[y][x] = color


def frame(left, top, right, bottom, color):
    fill(left, top, right, top + 1, color)
    fill(left, bottom - 1, right, bottom, color)
    fill(left, top, left + 1, bottom, color)
    fill(right - 1, top, right, bottom, color)


def card(left, top, face, band):
    """A card with a shadow, a black edge, and a band across its top."""
    fill(left + 3, top + 3, left + 51, top + 67, GREY)
    fill(left, top, left + 48, top + 64, face)
    frame(left, top, left + 48, top + 64, BLACK)
    fill(left + 1, top + 1, left + 47, top + 12, band)
    for row in range(22, 58, 8):
        fill(left + 6, top + row, left + 42, top + row + 2, GREY)


def text(word, left, top, scale, color):
    x = left
    for letter in word:
        for row, line in enumerate(LETTERS[letter]):
            for column, cell in enumerate(line):
                if cell == "#":
                    fill(x + column * scale, top + row * scale, x + (column + 1) * scale,
                         top + (row + 1) * scale, color)
        x += 6 * scale


# A white panel with a navy edge, the stack at its left.
fill(6, 6, WIDTH - 6, HEIGHT - 6, WHITE)
frame(6, 6, WIDTH - 6, HEIGHT - 6, NAVY)
frame(8, 8, WIDTH - 8, HEIGHT - 8, NAVY)
card(20, 28, WHITE, GREY)
card(30, 38, WHITE, TEAL)
card(40, 48, WHITE, NAVY)
fill(70, 54, 84, 58, YELLOW)  # a small highlight on the front card's band

text("Quorvel", 102, 62, 3, NAVY)
fill(102, 92, 222, 94, TEAL)


def write(path):
    row_bytes = (WIDTH * 4 + 31) // 32 * 4
    image = bytearray()
    for y in range(HEIGHT - 1, -1, -1):
        row = bytearray()
        for x in range(0, WIDTH, 2):
            row.append(pixels[y][x] << 4 | pixels[y][x + 1])
        row.extend(b"\0" * (row_bytes - len(row)))
        image += row
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 0, len(image), 0, 0, 16, 0)
    with open(path, "wb") as out:
        out.write(header + info + table + image)


if __name__ == "__main__":
    write("logo.bmp")
