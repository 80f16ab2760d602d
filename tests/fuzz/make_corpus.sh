#!/bin/sh
# Remakes the seed corpus in tests/fuzz/corpus from small images written by
# our own writers (velk-batch) and by peers (ImageMagick, Pillow, libtiff's
# and giflib's tools). The seeds are kept in the tree; this script says how
# they were made. Each is a few KB at most.
#
#   make_corpus.sh VELK_BATCH
set -eu
batch=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
out=$here/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p "$out/gif" "$out/tiff" "$out/velk" "$out/raw" "$out/png" "$out/jpeg"
python=/usr/bin/python3
convert=/usr/bin/convert

# 24 x 16 grey and RGB (interleaved and planar), a 64 x 48 picture for the
# coder's wider codes, and two extremes: one value and noise.
$python - <<'EOF'
import random
w, h = 24, 16
def sample(b, x, y):
    return (x * 9 + y * 5 + b * 80 + ((x * 7919 + y * 104729 + b * 131) >> 3) % 7) & 255
open("grey.raw", "wb").write(bytes(sample(0, x, y) for y in range(h) for x in range(w)))
open("rgb.rgb", "wb").write(bytes(sample(b, x, y) for y in range(h) for x in range(w) for b in range(3)))
open("rgb.planar", "wb").write(bytes(sample(b, x, y) for b in range(3) for y in range(h) for x in range(w)))
open("photo.raw", "wb").write(bytes((x * 4 + y * 3 + (x * y) % 11) & 255 for y in range(48) for x in range(64)))
open("flat.raw", "wb").write(bytes([77]) * (32 * 32))
random.seed(7)
open("noise.raw", "wb").write(bytes(random.randrange(256) for _ in range(32 * 32)))
EOF

ours() {   # IN GEOMETRY OUT [FORMAT]
    "$batch" convert "$1" "$3" --raw "$2" ${4:+--to "$4"}
}

# VELK: our writer only, raw and coded.
ours grey.raw 0,24,16,1 "$out/velk/ours-grey.vlk"
ours grey.raw 0,24,16,1 "$out/velk/ours-grey-coded.vlk" velk-compressed
ours rgb.planar 0,24,16,3 "$out/velk/ours-rgb.vlk"
ours rgb.planar 0,24,16,3 "$out/velk/ours-rgb-coded.vlk" velk-compressed
ours photo.raw 0,64,48,1 "$out/velk/ours-photo-coded.vlk" velk-compressed
ours flat.raw 0,32,32,1 "$out/velk/ours-flat-coded.vlk" velk-compressed
ours noise.raw 0,32,32,1 "$out/velk/ours-noise-coded.vlk" velk-compressed

# GIF: ours, ImageMagick, Pillow (GIF89a with extensions), giflib.
ours grey.raw 0,24,16,1 "$out/gif/ours-grey.gif"
ours rgb.planar 0,24,16,3 "$out/gif/ours-rgb.gif"
$convert -size 24x16 -depth 8 gray:grey.raw "$out/gif/magick-grey.gif"
$convert -size 24x16 -depth 8 rgb:rgb.rgb "$out/gif/magick-rgb.gif"
$convert -size 24x16 -depth 8 rgb:rgb.rgb -interlace GIF "$out/gif/magick-interlaced.gif"
$convert -size 24x16 -depth 8 gray:grey.raw -transparent black -delay 5 \
    rgb:rgb.rgb "$out/gif/magick-two-frames.gif"
$convert -size 1x1 xc:red "$out/gif/magick-one-pixel.gif"
$python - "$out/gif" <<'EOF'
import sys
from PIL import Image
out = sys.argv[1]
grey = Image.frombytes("L", (24, 16), open("grey.raw", "rb").read())
grey.convert("P").save(out + "/pillow-p.gif", transparency=3, comment=b"seed")
Image.frombytes("RGB", (24, 16), open("rgb.rgb", "rb").read()).quantize(16).save(out + "/pillow-16.gif", interlace=True)
EOF
giftool -i 1 <"$out/gif/ours-grey.gif" >"$out/gif/giftool-interlaced.gif"
giftool -d 7 <"$out/gif/ours-grey.gif" >"$out/gif/giftool-control.gif"
gifbuild -d "$out/gif/magick-rgb.gif" >dump.txt
gifbuild dump.txt >"$out/gif/gifbuild.gif"

# TIFF: ours, recoded by tiffcp, raw2tiff, ImageMagick, Pillow.
ours grey.raw 0,24,16,1 "$out/tiff/ours-grey.tif"
ours rgb.planar 0,24,16,3 ours-rgb.tif
cp ours-rgb.tif "$out/tiff/ours-rgb.tif"
tiffcp -c lzw:2 -p contig -r 3 ours-rgb.tif "$out/tiff/tiffcp-lzw-predictor-contig.tif"
tiffcp -c lzw -p separate -r 5 ours-rgb.tif "$out/tiff/tiffcp-lzw-separate.tif"
tiffcp -c zip:2 -p contig -r 4 ours-rgb.tif "$out/tiff/tiffcp-zip-predictor-contig.tif"
tiffcp -B -c packbits -p contig -r 2 ours-rgb.tif "$out/tiff/tiffcp-packbits-big-endian.tif"
tiffcp -B -c zip -p separate ours-rgb.tif "$out/tiff/tiffcp-zip-separate-big-endian.tif"
tiffcp -f lsb2msb -c none -p contig -r 7 ours-rgb.tif "$out/tiff/tiffcp-lsb2msb-contig.tif"
raw2tiff -w 24 -l 16 -b 1 -d byte grey.raw "$out/tiff/raw2tiff-grey.tif"
raw2tiff -w 24 -l 16 -b 3 -d byte -i pixel -p rgb rgb.rgb "$out/tiff/raw2tiff-rgb.tif"
$convert -size 24x16 -depth 8 gray:grey.raw -compress lzw "$out/tiff/magick-grey-lzw.tif"
$convert -size 24x16 -depth 8 rgb:rgb.rgb -compress zip "$out/tiff/magick-rgb-zip.tif"
$convert -size 24x16 -depth 8 rgb:rgb.rgb -colors 32 -type palette -depth 8 "$out/tiff/magick-palette.tif"
$convert -size 24x16 -depth 8 gray:grey.raw -define tiff:photometric=min-is-white \
    "$out/tiff/magick-min-is-white.tif"
$python - "$out/tiff" <<'EOF'
import sys
from PIL import Image
out = sys.argv[1]
grey = Image.frombytes("L", (24, 16), open("grey.raw", "rb").read())
grey.save(out + "/pillow-grey-packbits.tif", compression="packbits")
rgb = Image.frombytes("RGB", (24, 16), open("rgb.rgb", "rb").read())
rgb.save(out + "/pillow-rgb-deflate.tif", compression="tiff_adobe_deflate")
rgb.quantize(16).save(out + "/pillow-palette.tif")
EOF
$python "$here/craft_tiff.py" "$here" >/dev/null

# PNG: ours, ImageMagick (low depths, 16 bits, interlaced, palette), Pillow.
# ImageMagick's time and date chunks are left out so that a seed made again
# is the same file.
ours grey.raw 0,24,16,1 "$out/png/ours-grey.png"
ours rgb.planar 0,24,16,3 "$out/png/ours-rgb.png"
magick_png() {   # OPTIONS... OUT
    $convert -size 24x16 -depth 8 "$@"
}
strip="-define png:exclude-chunks=date,time"
magick_png gray:grey.raw $strip -define png:bit-depth=2 -define png:color-type=0 "$out/png/magick-grey-2.png"
magick_png gray:grey.raw $strip -define png:bit-depth=4 -define png:color-type=0 -interlace PNG \
    "$out/png/magick-grey-4-interlaced.png"
magick_png gray:grey.raw $strip -threshold 50% -define png:bit-depth=1 "$out/png/magick-grey-1.png"
magick_png rgb:rgb.rgb $strip -depth 16 -interlace PNG png48:"$out/png/magick-rgb-16-interlaced.png"
magick_png rgb:rgb.rgb $strip -alpha set -channel A -fx 'i/w' +channel png32:"$out/png/magick-rgba.png"
magick_png rgb:rgb.rgb $strip -colors 16 png8:"$out/png/magick-palette.png"
$python - "$out/png" <<'EOF2'
import sys
from PIL import Image
out = sys.argv[1]
grey = Image.frombytes("L", (24, 16), open("grey.raw", "rb").read())
rgb = Image.frombytes("RGB", (24, 16), open("rgb.rgb", "rb").read())
Image.merge("LA", [grey, grey.transpose(Image.FLIP_LEFT_RIGHT)]).save(out + "/pillow-grey-alpha.png")
rgb.quantize(5).save(out + "/pillow-palette-3-bits.png", bits=3, transparency=2)
from PIL import PngImagePlugin
info = PngImagePlugin.PngInfo()
info.add_text("k", "v")
info.add_text("z", "compressed " * 20, zip=True)
grey.save(out + "/pillow-grey-text.png", pnginfo=info)
EOF2

# JPEG: ours, ImageMagick (progressive, restart markers), Pillow (4:4:4,
# optimised tables, CMYK, which is refused).
ours grey.raw 0,24,16,1 "$out/jpeg/ours-grey.jpg"
ours rgb.planar 0,24,16,3 "$out/jpeg/ours-rgb.jpg"
$convert -size 24x16 -depth 8 gray:grey.raw -interlace JPEG "$out/jpeg/magick-grey-progressive.jpg"
$convert -size 24x16 -depth 8 rgb:rgb.rgb -define jpeg:restart-interval=1 "$out/jpeg/magick-rgb-restarts.jpg"
$convert -size 24x16 -depth 8 rgb:rgb.rgb -interlace JPEG -quality 50 "$out/jpeg/magick-rgb-progressive.jpg"
$python - "$out/jpeg" <<'EOF2'
import sys
from PIL import Image
out = sys.argv[1]
rgb = Image.frombytes("RGB", (24, 16), open("rgb.rgb", "rb").read())
rgb.save(out + "/pillow-444-optimised.jpg", subsampling=0, optimize=True)
rgb.convert("CMYK").save(out + "/pillow-cmyk.jpg")
EOF2

# Raw: no header to fuzz; the harness takes the geometry from the first
# bytes (header, width, lines, bands & 3), so each seed starts with one.
printf '\004\030\020\001' >"$out/raw/grey-24x16-header-4"
cat grey.raw >>"$out/raw/grey-24x16-header-4"
printf '\000\030\020\003' >"$out/raw/rgb-24x16-3-bands"
cat rgb.planar >>"$out/raw/rgb-24x16-3-bands"
ours grey.raw 0,24,16,1 "$out/raw/ours-grey.img"
