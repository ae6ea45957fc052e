#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets: corpus/<target>/<seed>.

Each seed is a small valid input of its format; the fuzzers grow the rest
from them. Run from anywhere: python3 tests/fuzz/make_corpus.py [BUILD_DIR]
With a build folder, the stack seeds are built from the descriptions of
stacks/ by its stack builder (which loads the shipped libraries), and the
object records of each card object class are cut from them.
"""
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def pascal(text):
    return bytes([len(text)]) + text


# Resource forks (core/resources/resource_fork.cpp): header, data area, map, type
# list, references, names. resources is a list of (type, id, name, data).
def fork(resources):
    data_area = b""
    offsets = []
    for _, _, _, body in resources:
        offsets.append(len(data_area))
        data_area += struct.pack(">I", len(body)) + body
    names = b""
    name_offsets = []
    for _, _, name, _ in resources:
        if name is None:
            name_offsets.append(0xFFFF)
        else:
            name_offsets.append(len(names))
            names += pascal(name)
    types = []
    for kind, _, _, _ in resources:
        if kind not in types:
            types.append(kind)
    type_list_size = 2 + 8 * len(types)
    references = b""
    type_entries = b""
    for kind in types:
        members = [i for i, r in enumerate(resources) if r[0] == kind]
        type_entries += kind + struct.pack(">HH", len(members) - 1, type_list_size + len(references))
        for i in members:
            references += struct.pack(">hHI4x", resources[i][1], name_offsets[i], offsets[i])
    type_list = struct.pack(">H", len(types) - 1) + type_entries + references
    map_part = bytes(24) + struct.pack(">HH", 28, 28 + len(type_list)) + type_list + names
    data_at = 16
    map_at = data_at + len(data_area)
    header = struct.pack(">IIII", data_at, map_at, len(data_area), len(map_part))
    return header + data_area + map_part


def string_list(items):
    return struct.pack(">H", len(items)) + b"".join(pascal(i) for i in items)


def pattern_list(patterns):
    return struct.pack(">H", len(patterns)) + b"".join(patterns)


write("resource_fork", "one_string_list", fork([(b"STR#", 7, b"Hi", string_list([b"abc"]))]))
write("resource_fork", "lists_and_icon", fork([
    (b"STR#", 128, b"Messages", string_list([b"one", b"two", b"\x93\xfa\x96\x7b"])),
    (b"STR#", 129, None, string_list([])),
    (b"PAT#", 128, b"Grey", pattern_list([b"\xaa\x55" * 4, b"\x01\x02\x04\x08\x10\x20\x40\x80"])),
    (b"ICON", 200, b"Card", bytes(range(128))),
    (b"STR ", 5, None, pascal(b"single")),
]))

write("string_list", "three_items", string_list([b"one", b"", b"three"]))
write("string_list", "double_byte", string_list([b"\x93\xfa\x96\x7b\x8c\xea", b"kana \xb6\xde"]))
write("string_list", "patterns", pattern_list([b"\xff" * 8, b"\xaa\x55" * 4]))
write("string_list", "empty", string_list([]))

# Targets that read their input through FuzzedDataProvider (numbers from the
# end, bytes from the front) start from a few fixed pseudo-random inputs.
def noise(seed, length):
    state = seed
    out = bytearray()
    for _ in range(length):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(state >> 16 & 0xFF)
    return bytes(out)


for seed, length in ((1, 64), (2, 200), (3, 600)):
    write("byte_stream", "program_%d" % seed, noise(seed, length))


# RIFF files (platform/mmsystem): chunks of id, little-endian size, data, pad.
def chunk(ident, body):
    return ident + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def wave(channels, rate, bits, frames, extra=b""):
    align = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * align, align, bits)
    data = bytes((i * 7) & 0xFF for i in range(frames * align))
    return chunk(b"RIFF", b"WAVE" + chunk(b"fmt ", fmt) + extra + chunk(b"data", data))


write("riff_wave", "mono8", wave(1, 11025, 8, 64))
write("riff_wave", "stereo16_with_list", wave(2, 22050, 16, 32, chunk(b"LIST", b"INFO" + chunk(b"INAM", b"odd"))))
write("riff_wave", "other_form", chunk(b"RIFF", b"AVI " + chunk(b"LIST", b"hdrl" + chunk(b"avih", bytes(8)))))


# DIBs: a BITMAPINFOHEADER, then the numbers of the call (read from the end
# of the input) and between them the colour table and rows.
def dib_header(width, height, bits, colors_used=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, 0, 0, 0, colors_used, 0)


for name, header in (("rgb24_4x4", dib_header(4, 4, 24)), ("mono_8x2", dib_header(8, 2, 1)),
                     ("pal8_top_down", dib_header(3, -3, 8, 4)), ("rgb16_5x1", dib_header(5, 1, 16)),
                     ("rgb32_2x2", dib_header(2, 2, 32)), ("pal4_6x3", dib_header(6, 3, 4))):
    write("dib", name, header + noise(len(name), 1100 + 64))


# Compressed pixel streams (graphics/worlds/world_compression.cpp): a mode byte;
# mode 0 decodes a stored stream (depths, flags, content rectangle, target
# bounds, stream), mode 1 compresses rows and decodes them back.
def pixel_stream(source, target, content, bounds, stream, flags=0):
    return bytes([0, source & 0xFF, target, flags]) + struct.pack(">4h", *content) + struct.pack(">4h", *bounds) + stream


write("pixel_stream", "millions_to_color256", pixel_stream(5, 1, (0, 0, 2, 304), (0, 0, 2, 304), bytes.fromhex(
    "80030001000000008006ff0100ffffff2c0100ff00000000")))
write("pixel_stream", "blank_rows_to_blackwhite", pixel_stream(1, 0, (0, 0, 302, 1), (0, 0, 302, 32), bytes.fromhex(
    "800300010100000001ff012d8003000101000000")))
write("pixel_stream", "raw_and_repeated_to_thousands", pixel_stream(1, 4, (1, 9, 3, 15), (0, 0, 3, 16), bytes.fromhex(
    "00000007000000000900" "0201")))
write("pixel_stream", "blackwhite_to_color16_offset", pixel_stream(0, 3, (0, 43, 1, 45), (0, -5, 1, 70), bytes.fromhex(
    "0000001800000000")))
write("pixel_stream", "predicted_references", pixel_stream(3, 5, (0, 0, 3, 32), (-1, 3, 3, 29), bytes.fromhex(
    "c003000112345678" "e0050002aaaaaaaa00ffffff" "a003000155555555")))
for seed, (depth, units, height) in enumerate(((0, 2, 9), (1, 3, 20), (3, 4, 5), (4, 6, 30), (5, 2, 17))):
    write("pixel_stream", "round_trip_%d" % depth, bytes([1, depth if depth < 3 else depth - 1, units, height])
          + noise(seed + 20, 900))


write("input_script", "clicks", "# a comment\nmove 10 20\nclick 100 100 2 right shift\ndoubleclick 5 5\n"
      "down 1 1 middle\nup 1 1 middle ctrl alt\nwait 250\n")
write("input_script", "keys", "key RETURN\nkey F1 shift\nkey NUMPAD0\nkey HOME keypad\nkey NUMLOCK\nkey A ctrl\n"
      "type Hello, \xe6\x97\xa5\xe6\x9c\xac\r\nsnapshot out/shot.png\nquit\n")


write("profile", "intl", "[windows]\r\nload=\r\n\r\n[Intl]\r\niCountry=81\r\nsLongDate=yyyy'\x94\x4e'M'\x8c\x8e'd'\x93\xfa'\r\n"
      "sTime=:\r\niTime=1\r\niTLzero=0\r\nsCurrency=\\\r\niCurrDigits=0\r\n")
write("profile", "quoted", "; comment\n[Desktop]\nWallpaper = \"a b.bmp\" \nTile='1'\n[desktop]\nWallpaper=second\n"
      "[\x83\x5d\x83\x93]\n\x83\x4c\x81\x5b=\x92\x6c\nnovalue\n[open")


for name, text in (("integer", " 123 "), ("negative", "-  45\r"), ("real", "3.25"), ("fraction", "-.5 "),
                   ("too_big", "2147483648"), ("long_fraction", "0." + "5" * 40)):
    write("numbers", name, text)
write("numbers", "noise", noise(4, 120))


write("dates", "noise_short", noise(5, 64))
write("dates", "noise_long", noise(6, 800))


write("sjis_text", "japanese", b"\x01\x00\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67 and ASCII"
      b" \xb6\xde\xb7 kana \x93\xfa\x96\x7b" + bytes([3]) + b"abc" + noise(7, 20))
write("sjis_text", "noise", noise(8, 400))


# USER templates: a first byte picking the form (0 dialog, 1 menu, 2
# accelerators), then the template in the resource form.
def dialog_template(style, caption, items):
    out = struct.pack("<IBHHHH", style, len(items), 10, 10, 160, 100) + b"\0\0" + caption + b"\0"
    for x, y, w, h, ident, item_style, class_code, text in items:
        out += struct.pack("<HHHHHI", x, y, w, h, ident, item_style | 0x10000000) + bytes([class_code]) + text + b"\0\0"
    return out


write("user_templates", "dialog", b"\0" + dialog_template(0x80C80080, b"Test", [
    (110, 6, 40, 14, 1, 0x00010001, 0x80, b"OK"),
    (6, 6, 90, 12, 10, 0x00810000, 0x81, b"text"),
    (6, 24, 90, 60, 15, 0x00A00001, 0x83, b""),
    (6, 90, 90, 10, 16, 0, 0x82, b"\x93\xfa\x96\x7b"),
]))
write("user_templates", "dialog_font", b"\0" + struct.pack("<IBHHHH", 0x80C80040, 0, 0, 0, 80, 40) + b"\0\0Font\0"
      + struct.pack("<H", 9) + b"MS Sans Serif\0")
write("user_templates", "menu", b"\1" + struct.pack("<HH", 0, 0) + struct.pack("<H", 0x10) + b"&File\0"
      + struct.pack("<HH", 0, 100) + b"&Open\0" + struct.pack("<HH", 0, 0) + b"\0"
      + struct.pack("<HH", 0x80, 101) + b"E&xit\0" + struct.pack("<H", 0x90) + b"&Help\0"
      + struct.pack("<HH", 0x80, 200) + b"&About\0")
write("user_templates", "accelerators", b"\2" + struct.pack("<BHH", 0x01 | 0x08, ord("S"), 10)
      + struct.pack("<BHH", 0, ord("a"), 11) + struct.pack("<BHH", 0x80 | 0x11, 0x70, 12))


# Icon and cursor layouts (graphics/images/icon_images.h): a first byte picking the
# layout (0 'cicn', 1 'crsr', 2 'clut'), then the resource, big-endian.
def pixel_map(row_bytes, bottom, right, pixel_size, table=0):
    return (struct.pack(">IH4H", 0, 0x8000 | row_bytes, 0, 0, bottom, right)
            + struct.pack(">HHIIIHHHHIII", 0, 0, 0, 0x480000, 0x480000, 0, pixel_size, 1, pixel_size, 0, table, 0))


def bit_map(row_bytes, bottom, right):
    return struct.pack(">IH4H", 0, row_bytes, 0, 0, bottom, right)


def colour_table(entries):
    out = struct.pack(">IHH", 0, 0, len(entries) - 1)
    for value, (r, g, b) in enumerate(entries):
        out += struct.pack(">4H", value, r, g, b)
    return out


FOUR_COLOURS = [(0xFFFF, 0xFFFF, 0xFFFF), (0xFFFF, 0, 0), (0, 0, 0xFFFF), (0, 0, 0)]
ICON_PIXELS = bytes([0x58, 0x00, 0x68, 0x00, 0xE8, 0x00, 0x00, 0x00])
ICON_MASK = bytes([0xE0, 0, 0xE0, 0, 0xF0, 0, 0, 0])
write("icon_images", "cicn_2bit_4x4", b"\0" + pixel_map(2, 4, 4, 2) + bit_map(2, 4, 4) + bit_map(2, 4, 4)
      + b"\0\0\0\0" + ICON_MASK + ICON_MASK + colour_table(FOUR_COLOURS) + ICON_PIXELS)
write("icon_images", "cicn_8bit_2x2", b"\0" + pixel_map(2, 2, 2, 8) + bit_map(2, 2, 2) + bit_map(2, 2, 2)
      + b"\0\0\0\0" + bytes(4) + bytes(4) + colour_table(FOUR_COLOURS) + bytes([1, 2, 3, 0]))
cursor_rows = b"".join(bytes([0x55, 0x55, 0x00, 0x00]) for _ in range(16))
write("icon_images", "crsr_colour", b"\1" + struct.pack(">HIIIHI", 0x8001, 96, 146, 0, 0, 0) + bytes(32)
      + b"\xff" * 32 + struct.pack(">HHII", 3, 5, 0, 0)
      + pixel_map(4, 16, 16, 2, 146 + len(cursor_rows)) + cursor_rows + colour_table(FOUR_COLOURS))
write("icon_images", "crsr_mono", b"\1" + struct.pack(">HIIIHI", 0x8000, 0, 0, 0, 0, 0) + b"\xf0" * 32
      + b"\xff" * 32 + bytes(12))
write("icon_images", "clut", b"\2" + colour_table(FOUR_COLOURS))


# Picture files (graphics/images/picture_import.h): a first byte picking the format
# (0 PCX, 1 BMP, 2 MacPaint page after its header, 3 IFF DYUV), then the file.
def pcx_header(version, bits, planes, xmax, ymax, bytes_per_line):
    head = struct.pack("<BBBB6H", 10, version, 1, bits, 0, 0, xmax, ymax, 72, 72) + bytes(48)
    head += struct.pack("<BBH", 0, planes, bytes_per_line)
    return head + bytes(128 - len(head))


END_PALETTE = bytes([255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255]) + bytes(768 - 12)
write("picture_files", "pcx_8bit", b"\0" + pcx_header(5, 8, 1, 3, 1, 4) + bytes([0xC2, 1, 2, 3, 0xC4, 0, 0x0C])
      + END_PALETTE)
write("picture_files", "pcx_4planes", b"\0" + pcx_header(3, 1, 4, 7, 1, 1) + bytes([0x30, 0x50, 0x90, 0xC1, 0xF0] * 2))


def bmp(width, height, bits, palette, rows, colours_used=0):
    offset = 54 + len(palette)
    return (struct.pack("<HIII", 0x4D42, offset + len(rows), 0, offset)
            + struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(rows), 2835, 2835, colours_used, 0)
            + palette + rows)


write("picture_files", "bmp_24bit", b"\1" + bmp(3, 2, 24, b"", bytes([255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0,
                                                                    0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0])))
write("picture_files", "bmp_8bit_20", b"\1" + bmp(2, 1, 8, b"\xff\xff\xff\0" + bytes(18 * 4) + b"\0\0\xff\0",
                                                 bytes([19, 0, 0, 0]), 20))
write("picture_files", "macpaint", b"\2" + bytes([0xB9, 0xFF, 0x00, 0x80, 0xBA, 0x00]) + bytes([0xB9, 0x00]) * 718)
iff_chunks = (b"IMAG" + b"IHDR" + struct.pack(">IHHH", 6, 0, 4, 2) + b"IDAT" + struct.pack(">I", 8)
              + bytes([0x85, 0x13, 0, 0, 0, 0, 0, 0]))
write("picture_files", "dyuv", b"\3" + b"FORM" + struct.pack(">I", len(iff_chunks) + 8) + iff_chunks)


# PICT pictures (platform/qtw/pict_internal.h) without their file header.
def pict_v2(bottom, right, body):
    out = struct.pack(">H4HHH", 0, 0, 0, bottom, right, 0x0011, 0x02FF)
    out += struct.pack(">HHH4II", 0x0C00, 0xFFFF, 0xFFFF, 0, 0, right << 16, bottom << 16, 0)
    out += body
    if len(out) % 2:
        out += b"\0"
    return out + struct.pack(">H", 0x00FF)


def pict_pixel_map_fields(bottom, right, pack_type, pixel_size, components):
    return struct.pack(">4HHHIIIHHHHIII", 0, 0, bottom, right, 0, pack_type, 0, 0x480000, 0x480000,
                       16 if pixel_size > 8 else 0, pixel_size, components, min(pixel_size, 8), 0, 0, 0)


indexed = (struct.pack(">HH", 0x0098, 0x8008) + pict_pixel_map_fields(2, 8, 0, 8, 1)
           + colour_table(FOUR_COLOURS[:3]) + struct.pack(">8HH", 0, 0, 2, 8, 0, 0, 2, 8, 0)
           + bytes([4, 0xFD, 1, 0xFD, 2, 9, 0x07, 0, 1, 2, 0, 1, 2, 0, 1]))
write("pict", "packbits_8bit", pict_v2(2, 8, indexed))
direct = (struct.pack(">HIH", 0x009A, 0xFF, 0x8008) + pict_pixel_map_fields(1, 2, 4, 32, 3)
          + struct.pack(">8HH", 0, 0, 1, 2, 0, 0, 1, 2, 0) + bytes([7, 0x05, 0xFF, 0, 0, 0, 0, 0xFF]))
write("pict", "direct_32bit", pict_v2(1, 2, direct))
write("pict", "version1_bits", struct.pack(">H4H", 0, 0, 0, 2, 8) + bytes([0x11, 0x01, 0x90])
      + struct.pack(">H4H8HH", 2, 0, 0, 2, 8, 0, 0, 2, 8, 0, 0, 2, 8, 0) + bytes([0xF0, 0, 0x0F, 0, 0xFF]))


# Item lists ('DITL', shell/dialogs/dialog_item_lists.cpp): a count less 1, then
# items of a placeholder, a rectangle, a type, a length and padded data.
def item_list(items):
    out = struct.pack(">h", len(items) - 1)
    for top, left, bottom, right, kind, data in items:
        out += struct.pack(">IhhhhBB", 0, top, left, bottom, right, kind, len(data)) + data
        if len(data) % 2:
            out += b"\0"
    return out


write("dialog_item_list", "alert", item_list([
    (68, 280, 88, 350, 4, b"OK"),
    (10, 60, 58, 350, 0x88, b"\x97\x5c\x8a\xfa (#^0)"),
    (10, 20, 42, 52, 0xA0, struct.pack(">h", 0)),
]))
write("dialog_item_list", "every_kind", item_list([
    (1, 1, 20, 60, 4, b"Go"), (1, 70, 20, 140, 5, b"Box"), (30, 1, 50, 60, 6, b"Dot"),
    (30, 70, 50, 140, 7, struct.pack(">h", 128)), (60, 1, 80, 140, 16, b"edit"),
    (90, 1, 122, 33, 64, struct.pack(">h", 5)), (90, 40, 122, 140, 0, b""),
]))
write("dialog_item_list", "none", item_list([]))


# Script text (script/expressions/scanner.cpp): a byte of choices (0x80: the text ends
# at a zero byte; bit 0: read ahead and back out between tokens), then the
# script.
write("scanner", "handler", b"\x01on mouseUp\r  put 3 into x -- note\r  if x is not within 1,2 then go to next cd\r"
      b"end mouseUp\r")
write("scanner", "operators", b"\x03a<=b=<c<>d><e>=f=>g&h&&i^(j) div k mod l\r")
write("scanner", "literals", b"\x00put \"ab\"\"c\" & \"open\rnext \"x\\\ry\" .5 1.2.3\r")
write("scanner", "continuations", b"\x05go \\  \r to card 3 -- a \xfd\rstill\r\xfdhidden\rend repeat\r")
write("scanner", "japanese", b"\x81put \x8a\xbf\x8e\x9a\x81\x40\xb6\xb0\xc4\xde into the msg box\r\x80\xa0\0tail")
write("scanner", "long_word", b"\x02" + b"a" * 300 + b"\x8a\xbf is in the toolbox\r")

# Script values (script/values/value_conversions.cpp): the text of a value.
for name, text in [("integer", b" 42 "), ("real", b"-42.9\r"), ("boolean", b" TRUE "), ("point", b"10,20"),
                   ("rect", b"1, 2,3 ,4"), ("date", b"3000000000"), ("long_digits", b"12345678901"),
                   ("empty", b"")]:
    write("script_values", name, text)

# Stack files (stack/stack_file.h): a new file, and one with a root record
# as a store makes it: root at 2,560, block table at 3,072, free list at
# 4,096 with the one gap left at 512.
def be32s(*values):
    return struct.pack(">%dI" % len(values), *values)


def stack_file(size, table_at, table_size, free_at, free_size, entries, extents, blocks):
    data = bytearray(size)
    data[0:40] = be32s(*(list(map(int, [0x5354414B, 512, 0, 0, table_at, table_size, free_at, free_size, size, 1]))))
    table = be32s(0x44495220, table_size, 0, 0, len(entries), (table_size - 24) // 12)
    for entry in entries:
        table += be32s(*entry)
    data[table_at:table_at + len(table)] = table
    free = be32s(0x46524545, free_size, 0, 0, len(extents), (free_size - 28) // 8, sum(e[0] for e in extents))
    for extent in extents:
        free += be32s(*extent)
    data[free_at:free_at + len(free)] = free
    for at, block in blocks:
        data[at:at + len(block)] = block
    return bytes(data)


write("stack_file", "new_file", stack_file(2560, 1536, 1024, 512, 1024, [(0, 0xFFFFFFFF, 0)], [], []))
root = be32s(0x5354414B, 512, 0, 1) + b"root record"
write("stack_file", "root_record", stack_file(5120, 3072, 1024, 4096, 1024, [(512, 2560, 0)], [(2048, 512)],
                                              [(512, b"GAP " + be32s(2048, 0, 0)), (2560, root)]))
# One card, ID 5 in block 5, listed by the root's directory: anchor (2),
# ID leaf (3), name leaf (6) and order list (4).
card_name = b"\x04Home"
name_key = b"CRDH" + card_name + bytes(64 - len(card_name))
one_card_blocks = [
    (2560, be32s(0x5354414B, 512, 0, 1)),
    (3072, be32s(0x494E464F, 512, 0, 2, 6, 6, 3, 3, 4)),
    (3584, be32s(0x424E4F44, 512, 0, 3, 0, 0, 0, 1, 1, 0, 5, 5)),
    (4096, be32s(0x4C495354, 512, 0, 4, 1, 0x43524448, 5)),
    (4608, be32s(0x43524448, 512, 0, 5) + b"card record"),
    (5120, be32s(0x424E4F44, 512, 0, 6, 0, 0, 0, 1, 1, 0) + name_key + be32s(5)),
]
write("stack_file", "one_card", stack_file(5632, 1536, 1024, 512, 1024,
                                           [(512, 2560, 2), (512, 3072, 0), (512, 3584, 0), (512, 4096, 0),
                                            (512, 4608, 0), (512, 5120, 0)], [], one_card_blocks))


# The settings target reads its strings through FuzzedDataProvider: a
# backslash doubled is one backslash, a backslash and any other byte ends
# the string; the DOS path is the rest, as it stands.
def provider_strings(parts, rest):
    return b"".join(part.replace(b"\\", b"\\\\") + b"\\ " for part in parts) + rest


write("settings", "good", provider_strings([b"640x480x8", b"C=/;D=/tmp", b"100000"], b"C:\\TMP\\FILE.TXT"))
write("settings", "bad_drives", provider_strings([b"800x600", b"C=relative/dir;1=/tmp;=", b"-5"], b"D:FILE"))
write("settings", "bad_screen", provider_strings([b"640x480x16", b"garbage", b"100000000000000000000000"],
                                                 b"\\..\\..\\X"))
# A value with a line break once made the settings check answer two lines.
write("settings", "line_break", provider_strings([b"640x480x8\n\x00", b"C=/;\x1b", b"1\n"], b"C:\\"))

# The command line (core/system/command_line.cpp, shell/events/program_entry.cpp): the
# stack to run, and "-npp " with the host's window number.
write("command_line", "stack_only", b"C:\\STACKS\\HOME.STA")
write("command_line", "hosted", b"HOME.STA -npp 1234 \tother  words")
write("command_line", "npp_overflow", b"-npp 99999999999999999999 HOME.STA")
write("command_line", "dashes", b"A-B -n -nppx 5 -npp")
write("command_line", "long_word", b"x" * 300 + b" \x93\xfa\x96\x7b.STA")

# The code page converter (platform/kernel/codepage.cpp): Shift-JIS and
# UTF-8 texts, and texts neither reads.
write("codepage", "sjis", b"ABC \x93\xfa\x96\x7b\x8c\xea \xb6\xc5 \x95\x5c\x8e\xa6")
write("codepage", "utf8", "日本語 ｶﾅ ～ ∥".encode("utf-8"))
write("codepage", "doubled_spellings", b"\x87\x40\xed\x40\xfa\x40\x81\x60\x81\xca")
write("codepage", "broken", b"\x81\x7f\xa0\xfd\xff\x82")

# DOS paths (platform/kernel/dos_path.cpp) over the target's tree: drive C
# holds DOCS\Read.me, DOCS\read.ME, DOCS\Sub, docs2 and a Japanese folder.
write("dos_path", "file", b"C:\\DOCS\\READ.ME")
write("dos_path", "relative", b"docs\\sub\\..\\.\\new.txt")
write("dos_path", "above_root", b"D:\\..\\..\\CD\\TRACK")
write("dos_path", "japanese", b"\\\x95\x5c\x8e\xa6\\\x83\x74\x83\x40\x83\x43\x83\x8b.txt")
write("dos_path", "linux", b"/tmp/../etc")


# Font chunks (graphics/fonts/font_chunk.cpp): version 1, then entries of number,
# carried value, reserved word and a name padded to whole words.
def font_entry(number, carried, name):
    area = (len(name) + 4) & ~3
    return struct.pack(">iII", number, carried, 0) + (bytes([len(name)]) + name + bytes(area))[:area]


write("font_chunk", "two_fonts", struct.pack(">HH", 1, 0) + font_entry(300, 9, b"ABC")
      + font_entry(21, 0, b"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"))
write("font_chunk", "kept_numbers", struct.pack(">HH", 1, 0) + font_entry(0, 5, b"OSAKA") + font_entry(1, 6, b"OSAKA"))
write("font_chunk", "long_name", struct.pack(">HH", 1, 0) + font_entry(-2, 1, b"N" * 40))
write("font_chunk", "name_overrun", struct.pack(">HH", 1, 0) + struct.pack(">iII", 5, 0, 0) + b"\x20ab")

# WIN.INI for the printer and mouse lines (shell/printing/printer_info.cpp,
# platform/commdlg/printer_settings.cpp, platform/gdi/printer_settings.cpp,
# shell/events/event_manager.cpp): the device line and the device's own section.
write("win_ini_lines", "printer", "[windows]\r\ndevice=Laser Printer,LASER,LPT1:\r\nSwapMouseButtons=yes\r\n"
      "DoubleClickSpeed=300\r\n[Laser Printer,LPT1:]\r\norientation=2\r\npaper=9\r\n")
write("win_ini_lines", "spaced", "[windows]\ndevice= , PSCRIPT ,  FILE: \nSwapMouseButtons=No\n"
      "[ , FILE: ]\norientation=7\npaper=-3\n")
write("win_ini_lines", "cut_line", "[windows]\ndevice=" + "P" * 70 + ",DRV,COM1:\nDoubleClickSpeed=0\n")


# Clipboard world blocks (graphics/worlds/world_clipboard.cpp): 0 and a compressed
# world (bounds, depth code, content rectangle, stream; little-endian), or
# 1 and a "RECT".
def le_rect(top, left, bottom, right):
    return struct.pack("<4h", top, left, bottom, right)


write("world_clipboard", "blank", b"\x00" + le_rect(0, 0, 4, 6) + struct.pack("<h", 0) + le_rect(0, 0, 0, 0))
write("world_clipboard", "blank_millions", b"\x00" + le_rect(3, 5, 7, 11) + struct.pack("<h", 5) + bytes(8))
write("world_clipboard", "one_row", b"\x00" + le_rect(0, 0, 1, 64) + struct.pack("<h", 0) + le_rect(0, 43, 1, 45)
      + bytes.fromhex("0000001800000000"))
write("world_clipboard", "rect", b"\x01" + le_rect(2, 3, 10, 20))
write("world_clipboard", "rect_wide", b"\x01" + le_rect(-30000, -30000, 30000, 30000))

# Picture files read from disk into a paint layer (graphics/images/layer_import.cpp,
# platform/qtw/picture_files.cpp): a byte of choices (bit 0 PICT, bit 1 the
# layer keeps the picture's rectangle), then the file. The files are the
# pictures of the memory targets, PICT with its 512-byte file header.
for name in sorted(os.listdir(os.path.join(HERE, "corpus", "pict"))):
    with open(os.path.join(HERE, "corpus", "pict", name), "rb") as seed:
        picture = seed.read()
    write("picture_disk", "pict_" + name, b"\x03" + bytes(512) + picture)
write("picture_disk", "pict_placed", b"\x01" + bytes(512) + open(os.path.join(HERE, "corpus", "pict", "packbits_8bit"), "rb").read())
for name in ("bmp_24bit", "bmp_8bit_20"):
    with open(os.path.join(HERE, "corpus", "picture_files", name), "rb") as seed:
        picture = seed.read()[1:]
    write("picture_disk", name, b"\x02" + picture)
    write("picture_disk", name + "_placed", b"\x00" + picture)


# Templates and images of the forks and the module (shell/dialogs/dialog_windows.cpp,
# core/resources/menu_language.cpp, graphics/images/icon_drawing.cpp, shell/events/cursors.cpp,
# platform/user/icon.cpp): a byte picking the kind, then the resource.
write("mac_resources", "dialog", b"\x00" + struct.pack(">4hhBxBxIh", 40, 40, 200, 300, 1, 1, 1, 77, 128) + pascal(b"Title"))
write("mac_resources", "dialog_other_list", b"\x00" + struct.pack(">4hhBxBxIh", 0, 0, 10, 10, 0, 0, 0, 0, 129))
write("mac_resources", "alert", b"\x01" + struct.pack(">4hhh", 50, 60, 150, 360, 128, 0x5555))
write("mac_resources", "alert_short", b"\x01" + struct.pack(">4h", 50, 60, 150, 360))
write("mac_resources", "string", b"\x02" + pascal(b"japanese"))
write("mac_resources", "string_past_end", b"\x02\x20abc")
write("mac_resources", "icon", b"\x03" + bytes(range(128)))
write("mac_resources", "icon_short", b"\x03" + bytes(range(60)))
write("mac_resources", "cursor", b"\x04" + b"\x0f\xf0" * 16 + b"\xff\xff" * 16 + struct.pack(">hh", 8, 8))
write("mac_resources", "cursor_image_only", b"\x04" + b"\x81\x42" * 16)


def icon_dib(bits, colors, rows, mask_rows):
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, bits, 0, len(rows) + len(mask_rows), 0, 0, 0, 0)
    return header + colors + rows + mask_rows


icon4 = icon_dib(4, bytes([0, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0]) + bytes(13 * 4), bytes([0x12, 0x20] * 16 * 32),
                 bytes([0xff, 0, 0, 0xff] * 32))
group = struct.pack("<HHH", 0, 1, 1) + bytes([32, 32, 16, 0]) + struct.pack("<HHIH", 1, 4, len(icon4), 1)
write("mac_resources", "module_icon", b"\x05" + bytes([len(group)]) + group + icon4)
icon24 = icon_dib(24, b"", bytes(range(96)) * 32, bytes(4 * 32))
group2 = struct.pack("<HHH", 0, 1, 2) + bytes([16, 16, 0, 0]) + struct.pack("<HHIH", 1, 8, 100, 2) \
    + bytes([32, 32, 0, 0]) + struct.pack("<HHIH", 1, 24, len(icon24), 1)
write("mac_resources", "module_icon_24", b"\x05" + bytes([len(group2)]) + group2 + icon24)


# Palette streams (paint/palette_class.cpp): version 4 as written, and the
# longer headers of versions 5 and 6. Entries are red, green, blue, flags.
def palette_stream(version, count, first, reserved, kind):
    entries = b"".join(bytes([i % 256, (2 * i) % 256, (3 * i) % 256, 0]) for i in range(count))
    if version == 4:
        return b"Pale" + struct.pack(">6i", 4, 28 + 4 * count, count, first, reserved, kind) + entries
    header = 36 if version == 5 else 40
    fields = struct.pack(">8i", version, 4, header + 4 * count, header, count, first, reserved, kind)
    spare = b"" if version == 5 else struct.pack(">i", -1)
    return b"Pale" + fields + spare + entries


write("palette_stream", "windows_256", palette_stream(4, 256, 10, 10, 1))
write("palette_stream", "macintosh_16", palette_stream(4, 16, 1, 1, 0))
write("palette_stream", "version_5", palette_stream(5, 8, 0, 4, 2))
write("palette_stream", "version_6", palette_stream(6, 8, 1, 1, 9))

# A movie's object stream and settings block.
write("movie_stream", "empty_stream", b"\0\0\1\1MPEG" + bytes(4) + b"PMSG" + bytes(4))
write("movie_stream", "contents_and_messages",
      b"\0\0\1\1MPEG" + struct.pack(">I", 3) + b"abcPMSG" + struct.pack(">I", 2)
      + struct.pack(">I", 10) + pascal(b"go") + struct.pack(">I", 20) + b"\0")
write("movie_stream", "old_stream", b"\0\0\1\0contents")
movie_settings = bytearray(316)
movie_settings[0:6] = struct.pack(">IH", 0x103, 316)
movie_settings[7] = 2
movie_settings[264] = 1
movie_settings[280:282] = struct.pack(">H", 1)
write("movie_stream", "settings_v103", bytes(movie_settings))

# Paint layer stored forms ('BMAP' chunks): an empty layer of 256 colours,
# and millions of colours without a mask as the stack builder writes a PNG.
write("paint_layer", "empty_256", bytes.fromhex("01000100" "0000000000000000" "00000000"))
write("paint_layer", "millions_no_mask",
      bytes.fromhex("010005000001000100030008000000108003010100FF000080030401000000FF"))

# A test movie's description (platform/qtw/movie_engine.h).
write("movie_description", "defaults", "qrv test movie\n")
write("movie_description", "every_key",
      "qrv test movie\nscale 600\nduration 1200\nsize 32 24\nframes 4\n# colours\n"
      "colors FF0000 00FF00 0000FF\ntone 440\n")
write("movie_description", "one_tick", "qrv test movie\r\nscale 1\nduration 1\nframes 7\nsize 1 1\n")

# Text files a script reads: lines of two kinds of line end, tabs and
# Shift-JIS with its full stop, and a file without a final line end.
write("script_text_file", "lines", b"one two,three\rfour\tfive\r\nsix\n\r")
write("script_text_file", "japanese", b"\x93\xfa\x96\x7b\x8c\xea\x81\x42\xb6\xde\xb7\tkana\r\x81")
write("script_text_file", "no_line_end", b"a,b,c" * 40)

# The card object classes the plug-in block target picks by its first byte,
# in its order.
PLUGIN_CLASSES = [b"+BUT", b"+TXT", b"+RGr", b"+BiO", b"GRPO", b"PALT", b">LST", b"DSHT", b"\0\0\x12\x69",
                  b"MOOV", b"SOND", b"PATH", b"TMER"]


# The object records of a stack file: a class code, a length of whole
# sixteens, the record version and an ID, then chunks from "INFO" on.
def object_records(stack):
    for index, code in enumerate(PLUGIN_CLASSES):
        at = stack.find(code)
        while at >= 0:
            length, version = struct.unpack(">II", stack[at + 4:at + 12])
            if (version == 0x01000000 and length % 16 == 0 and 32 <= length <= len(stack) - at
                    and stack[at + 16:at + 20] == b"INFO"):
                yield index, stack[at:at + length]
            at = stack.find(code, at + 1)


def stack_seeds(build):
    builder = os.path.join(build, "tools", "stackbuild", "qrvstack")
    folder = os.path.join(HERE, "stacks")
    for description in sorted(os.listdir(folder)):
        name = os.path.splitext(description)[0]
        target = os.path.join(HERE, "corpus", "card_parts", name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run([builder, "build", os.path.join(folder, description), target], check=True)
        with open(target, "rb") as built:
            stack = built.read()
        seen = set()
        for index, record in object_records(stack):
            if record in seen:
                continue
            seen.add(record)
            write("plugin_block", "%s_%d" % (name, len(seen)), bytes([index]) + record[16:])


if len(sys.argv) > 1:
    stack_seeds(sys.argv[1])
