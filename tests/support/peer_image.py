# The peers' side of the PNG and JPEG tests.
#
#   peer_image.py pillow-read FILE OUT
#     the image as Pillow decodes it, as the package's bands: one plane after
#     another, 8 bits a sample (16-bit samples by their high byte, 1-bit grey
#     as 0 and 255); a palette image's table (768 bytes) goes to OUT.pal.
#   peer_image.py pillow-write MODE W H PLANES OUT [KEY=VALUE ...]
#     saves W x H samples given as planes (for MODE P, the indices, with the
#     table in PLANES.pal; for I;16, two planes: high bytes, then low) with
#     Pillow, the options passed to save (numbers as numbers).
import sys
from PIL import Image

BANDS = {"L": 1, "LA": 2, "RGB": 3, "RGBA": 4, "CMYK": 4, "P": 1, "1": 1}


def pillow_read(path, out):
    im = Image.open(path)
    im.load()
    if im.mode == "P":
        table = bytes(im.getpalette())[:768]
        open(out + ".pal", "wb").write(table + bytes(768 - len(table)))
        planes = [im.tobytes()]
    elif im.mode == "1":
        planes = [im.convert("L").tobytes()]
    elif im.mode.startswith("I"):
        planes = [bytes(v >> 8 for v in im.getdata())]
    else:
        planes = [band.tobytes() for band in im.split()]
    open(out, "wb").write(b"".join(planes))


def pillow_write(mode, w, h, source, out, options):
    data = open(source, "rb").read()
    n = w * h
    if mode == "I;16":
        words = bytes(b for i in range(n) for b in (data[n + i], data[i]))
        im = Image.frombytes("I;16", (w, h), words)
    elif mode in ("P", "1", "L"):
        im = Image.frombytes("L", (w, h), data[:n])
        if mode == "P":
            im = im.convert("P")
            im.putpalette(open(source + ".pal", "rb").read())
        elif mode == "1":
            im = im.convert("1", dither=Image.NONE)
    else:
        planes = [Image.frombytes("L", (w, h), data[k * n:(k + 1) * n]) for k in range(BANDS[mode])]
        im = Image.merge(mode, planes)
    kw = {}
    for option in options:
        key, value = option.split("=", 1)
        kw[key] = int(value) if value.lstrip("-").isdigit() else value
    im.save(out, **kw)


if sys.argv[1] == "pillow-read":
    pillow_read(sys.argv[2], sys.argv[3])
else:
    pillow_write(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], sys.argv[6], sys.argv[7:])
