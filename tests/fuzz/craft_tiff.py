#!/usr/bin/env python3
"""Hand-made TIFF files for the fuzz corpus and reproducers.

Each file is a little-endian TIFF 6.0 header, one IFD at offset 8, the
out-of-line values after it and then the pixel data. Run from anywhere:

    craft_tiff.py FUZZ_DIR

writes corpus/tiff/crafted-* and reproducers/tiff/* under FUZZ_DIR (the
folder of this script). The files are kept in the tree; this script says
how each was made and remakes them byte for byte.
"""
import struct
import sys
from pathlib import Path

BYTE, ASCII, SHORT, LONG = 1, 2, 3, 4
CODES = {BYTE: "B", ASCII: "B", SHORT: "H", LONG: "I"}

WIDTH, LENGTH, BITS, COMPRESSION, PHOTOMETRIC = 256, 257, 258, 259, 262
STRIP_OFFSETS, SAMPLES, ROWS_PER_STRIP, BYTE_COUNTS, PLANAR = 273, 277, 278, 279, 284
COLOUR_CURVES = 301


def entry(tag, kind, values):
    """An entry whose values are written where TIFF puts them."""
    return (tag, kind, len(values), values)


def raw_entry(tag, kind, count, field):
    """An entry whose 4-byte value field holds field as it stands, whatever
    the count says (the package's first layout does this)."""
    return (tag, kind, count, field)


def build(entries, data=b"", data_at=None):
    """The file; data_at, when given, is where the data must start (the
    entries that point at it were written with that offset)."""
    entries = sorted(entries, key=lambda e: e[0])
    ifd_end = 8 + 2 + 12 * len(entries) + 4
    extra = bytearray()
    table = bytearray(struct.pack("<H", len(entries)))
    for tag, kind, count, values in entries:
        if isinstance(values, int):
            field = struct.pack("<I", values)
        else:
            packed = b"".join(struct.pack("<" + CODES[kind], v) for v in values)
            if len(packed) <= 4:
                field = packed.ljust(4, b"\0")
            else:
                field = struct.pack("<I", ifd_end + len(extra))
                extra += packed + b"\0" * (len(packed) & 1)
        table += struct.pack("<HHI", tag, kind, count) + field
    table += struct.pack("<I", 0)
    head = b"II" + struct.pack("<HI", 42, 8) + table + extra
    if data_at is not None:
        assert len(head) <= data_at, (len(head), data_at)
        head = head.ljust(data_at, b"\0")
    return head + data


def old_layout_seed():
    """The package's first layout, 3 x 2 pixels in 2 bands: StripOffsets of
    type BYTE counting the data bytes, colours as three 256-byte planes at the
    offset of tag 301."""
    colours_at, pixels_at = 98, 98 + 768
    colours = bytes(range(256)) + bytes(255 - i for i in range(256)) + bytes(i // 2 for i in range(256))
    pixels = bytes([1, 2, 3, 4, 5, 6, 250, 251, 252, 253, 254, 255])
    return build([
        entry(WIDTH, SHORT, [3]), entry(LENGTH, SHORT, [2]), entry(BITS, SHORT, [8]),
        raw_entry(STRIP_OFFSETS, BYTE, len(pixels), pixels_at),
        entry(SAMPLES, SHORT, [2]), entry(PLANAR, SHORT, [2]),
        raw_entry(COLOUR_CURVES, SHORT, 768, colours_at),
    ], colours + pixels, data_at=colours_at)


def long_fields(samples, planar):
    """4 x 3 pixels with every size and count as LONG, so that mutations can
    reach the full 32 bits: chunky in one strip, or planar a strip a band."""
    pixels = bytes((x * 40 + y * 70 + s * 90) & 255 for s in range(samples) for y in range(3) for x in range(4))
    data_at = 256
    if planar:
        offsets, counts = [data_at + 12 * s for s in range(samples)], [12] * samples
    else:
        offsets, counts = [data_at], [12 * samples]
        pixels = bytes(pixels[12 * s + i] for i in range(12) for s in range(samples))
    return build([
        entry(WIDTH, LONG, [4]), entry(LENGTH, LONG, [3]), entry(BITS, SHORT, [8] * samples),
        entry(COMPRESSION, SHORT, [1]), entry(PHOTOMETRIC, SHORT, [2 if samples == 3 else 1]),
        entry(STRIP_OFFSETS, LONG, offsets), entry(SAMPLES, LONG, [samples]), entry(ROWS_PER_STRIP, LONG, [3]),
        entry(BYTE_COUNTS, LONG, counts), entry(PLANAR, SHORT, [2 if planar else 1]),
    ], pixels, data_at=data_at)


def old_layout_wrapping(width, length, samples):
    """First layout whose width x length x samples passes 2^63 and wraps
    to a small block modulo 2^64."""
    data_at = 128
    return build([
        entry(WIDTH, LONG, [width]), entry(LENGTH, LONG, [length]), entry(BITS, SHORT, [8]),
        raw_entry(STRIP_OFFSETS, BYTE, 16, data_at), entry(SAMPLES, LONG, [samples]),
        entry(PLANAR, SHORT, [2]),
    ], bytes(range(16)), data_at=data_at)


def planar_wrapping():
    """Planar, uncompressed, one strip a plane and no byte counts:
    2147529989 x 2147437308 = 2^62 + 41708, times 4 bands = 2^64 + 166832,
    so a block of 166832 bytes is taken; the first strip claims 2^62 bytes
    and the zeros after its 16 data bytes run off the block."""
    data_at = 128
    return build([
        entry(WIDTH, LONG, [2147529989]), entry(LENGTH, LONG, [2147437308]), entry(BITS, SHORT, [8]),
        entry(COMPRESSION, SHORT, [1]), entry(PHOTOMETRIC, SHORT, [1]),
        entry(STRIP_OFFSETS, LONG, [data_at] * 4), entry(SAMPLES, SHORT, [4]), entry(PLANAR, SHORT, [2]),
    ], bytes(range(16)), data_at=data_at)


def all_bands_claimed():
    """1 x 1 with SamplesPerPixel 4294967295 and a BitsPerSample of as many
    values: a table of 4294967295 values (16 GiB) is allocated before the
    band count or the entry's extent in the file is checked."""
    return build([
        entry(WIDTH, SHORT, [1]), entry(LENGTH, SHORT, [1]),
        raw_entry(BITS, SHORT, 0xFFFFFFFF, 8), entry(COMPRESSION, SHORT, [1]),
        entry(PHOTOMETRIC, SHORT, [1]), entry(STRIP_OFFSETS, LONG, [8]),
        entry(SAMPLES, LONG, [0xFFFFFFFF]),
    ])


def thin_and_deep():
    """1 pixel wide, 10825 lines, 10825 chunky bands in one strip: a 117 MB
    image from a file of a few hundred bytes. The reader loads it whole (the
    missing strip data as zeros); what costs is writing it as coded VELK,
    which does work per line of every band."""
    data_at = 160
    return build([
        entry(WIDTH, SHORT, [1]), entry(LENGTH, SHORT, [10825]), entry(BITS, SHORT, [8]),
        entry(COMPRESSION, SHORT, [1]), entry(PHOTOMETRIC, SHORT, [1]),
        entry(STRIP_OFFSETS, LONG, [data_at]), entry(SAMPLES, SHORT, [10825]),
        entry(ROWS_PER_STRIP, SHORT, [10825]), entry(PLANAR, SHORT, [1]),
    ], bytes(118), data_at=data_at)


FILES = {
    "corpus/tiff/crafted-first-layout.tif": old_layout_seed,
    "corpus/tiff/crafted-long-fields-grey.tif": lambda: long_fields(1, False),
    "corpus/tiff/crafted-long-fields-rgb-chunky.tif": lambda: long_fields(3, False),
    "corpus/tiff/crafted-long-fields-rgb-planar.tif": lambda: long_fields(3, True),
    "reproducers/tiff/first-layout-size-wraps-3-bands.tif":
        lambda: old_layout_wrapping(4294901790, 1431677601, 3),
    "reproducers/tiff/first-layout-size-wraps-4096-bands.tif":
        lambda: old_layout_wrapping(2147418114, 2097216, 4096),
    "reproducers/tiff/planar-size-wraps-strip-runs-off-block.tif": planar_wrapping,
    "reproducers/tiff/bands-4294967295-table-before-check.tif": all_bands_claimed,
    "reproducers/tiff/one-wide-10825-lines-10825-bands.tif": thin_and_deep,
}


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
    for name, make in FILES.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(make())
        print(f"{path}: {path.stat().st_size} bytes")


if __name__ == "__main__":
    main()
