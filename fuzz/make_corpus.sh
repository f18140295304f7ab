#!/usr/bin/env bash
# Writes a small seed corpus for fuzz_loadimage into fuzz/corpus: one valid
# file of each kind (the pictures of Qt's plug-ins, SVG and each video container
# included), prefixed with the byte that selects its extension
# (index into the extension list of FuzzLoadImage.cpp); and the metafiles as
# they are into fuzz/corpus-emf and fuzz/corpus-wmf for fuzz_emf and fuzz_wmf.
set -euo pipefail
cd "$(dirname "$0")"
out=corpus
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
seed() { # index file name
    { printf "\\x$(printf %02x "$1")"; cat "$2"; } >"$out/$3"
}
convert -size 24x16 gradient:red-blue "$tmp/a.bmp"
convert -size 24x16 gradient:red-blue -quality 80 "$tmp/a.jpg"
convert -size 24x16 gradient:red-blue -interlace JPEG "$tmp/p.jpg"
convert -size 16x16 xc:red "$tmp/a.ico"
ffmpeg -loglevel error -f lavfi -i testsrc=size=16x12:rate=5 -t 1 -c:v mjpeg "$tmp/a.avi"
printf '<html><body><p>Hi <b>there</b></p><img src="x.png"><table><tr><td>1</td></tr></table></body></html>' >"$tmp/a.html"
printf 'From: a@b\r\nMIME-Version: 1.0\r\nContent-Type: multipart/alternative; boundary="X"\r\n\r\n--X\r\nContent-Type: text/plain\r\n\r\nplain\r\n--X\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n<p>h=C3=A9llo</p>\r\n--X--\r\n' >"$tmp/a.eml"
printf 'line one\r\n\tline two\nthree\n' >"$tmp/a.txt"
python3 - "$tmp" <<'PY'
import struct, sys
d = sys.argv[1]
# Placeable WMF: red brush, rectangle, EOF.
rec = struct.pack('<IHHIH', 7, 0x02FC, 0, 0xFF, 0) + struct.pack('<IHH', 4, 0x012D, 0)
rec += struct.pack('<IH4h', 7, 0x041B, 100, 200, 0, 0) + struct.pack('<IH', 3, 0)
head = struct.pack('<IH4hHI', 0x9AC6CDD7, 0, 0, 0, 200, 100, 96, 0)
s = 0
for i in range(0, 20, 2):
    s ^= struct.unpack_from('<H', head, i)[0]
head += struct.pack('<H', s) + struct.pack('<HHHIHIH', 1, 9, 0x300, 9 + len(rec) // 2, 1, 7, 0)
open(d + '/a.wmf', 'wb').write(head + rec)
# EMF: header, brush, select, rectangle, EOF.
rec = struct.pack('<6I', 39, 24, 1, 0, 0xFF, 0) + struct.pack('<3I', 37, 12, 1)
rec += struct.pack('<6I', 43, 24, 0, 0, 199, 99) + struct.pack('<5I', 14, 20, 0, 16, 20)
head = struct.pack('<2I4i4i', 1, 88, 0, 0, 199, 99, 0, 0, 5291, 2645)
head += struct.pack('<IIIIHHIIIIIII', 0x464D4520, 0x10000, 88 + len(rec), 5, 2, 0, 0, 0, 0,
                    1024, 768, 271, 203)
open(d + '/a.emf', 'wb').write(head + rec)
PY
seed 0 "$tmp/a.bmp" bmp
seed 1 "$tmp/a.jpg" jpg
seed 2 "$tmp/p.jpg" jpeg_progressive
seed 3 "$tmp/a.emf" emf
seed 4 "$tmp/a.wmf" wmf
seed 5 "$tmp/a.html" html
seed 7 "$tmp/a.eml" eml
seed 8 "$tmp/a.txt" txt
seed 9 "$tmp/a.avi" avi
seed 10 "$tmp/a.ico" ico
# The kinds of Qt's image plug-ins, SVG and the video containers.
convert -size 24x16 gradient:red-blue "$tmp/a.png"
convert -size 24x16 gradient:red-blue "$tmp/a.gif"
convert -size 24x16 gradient:red-blue -orient RightTop "$tmp/a.tif"
convert -size 24x16 gradient:red-blue "$tmp/a.webp"
convert -size 24x16 gradient:red-blue "$tmp/a.tga"
convert -size 16x16 xc:red "$tmp/a.icns" 2>/dev/null || true
convert -size 24x16 gradient:red-blue "$tmp/a.ppm"
printf '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="24" height="16"><defs><linearGradient id="g"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient></defs><rect width="24" height="16" fill="url(#g)"/><use xlink:href="#g"/><image href="x.png" width="4" height="4"/></svg>' >"$tmp/a.svg"
gzip -c "$tmp/a.svg" >"$tmp/a.svgz"
convert -size 24x16 gradient:red-blue -interlace PNG "$tmp/interlaced.png"
# PNGs (one interlaced) carrying every kind of text chunk (plain, compressed, international
# compressed or not, one of them a small bomb) and a colour profile; SVG
# drawings whose <use> references nest and fan out, refer to themselves, and
# nest elements deeply.
python3 - "$tmp" <<'PY'
import struct, sys, zlib
d = sys.argv[1]
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
side = chunk(b'tEXt', b'Thumb::URI\0file:///a.png')
side += chunk(b'zTXt', b'Comment\0\0' + zlib.compress(b'c' * 200000, 9))
side += chunk(b'iTXt', b'Title\0\1\0en\0Titel\0' + zlib.compress('Zürich'.encode(), 9))
side += chunk(b'iTXt', b'XML:com.adobe.xmp\0\0\0\0\0<x:xmpmeta xmlns:x="adobe:ns:meta/"/>')
side += chunk(b'iCCP', b'Display\0\0' + zlib.compress(bytes(range(256)) * 8, 9))
for plain, text in (('a', 'text'), ('interlaced', 'text-interlaced')):
    png = open(d + '/' + plain + '.png', 'rb').read()
    at = png.index(b'IDAT') - 4
    open(d + '/' + text + '.png', 'wb').write(png[:at] + side + png[at:])
head = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="24" height="16">'
uses = '<defs><rect id="l0" width="2" height="2" fill="red"/>'
for level in range(1, 5):
    uses += '<g id="l%d">' % level + ''.join('<use xlink:href="#l%d" x="%d"/>' % (level - 1, i)
                                               for i in range(3)) + '</g>'
uses += '</defs><use xlink:href="#l4"/><g id="c"><use href="#c"/></g>'
open(d + '/use.svg', 'w').write(head + uses + '</svg>')
open(d + '/deep.svg', 'w').write(head + '<g>' * 300 + '<rect width="2" height="2"/>' + '</g>' * 300 + '</svg>')
PY
gzip -c "$tmp/deep.svg" >"$tmp/deep.svgz"
seed 12 "$tmp/a.png" png
seed 12 "$tmp/text.png" png_text
seed 19 "$tmp/use.svg" svg_use
seed 20 "$tmp/deep.svgz" svgz_deep
seed 13 "$tmp/a.gif" gif
seed 14 "$tmp/a.tif" tif
seed 15 "$tmp/a.webp" webp
seed 16 "$tmp/a.tga" tga
[ -s "$tmp/a.icns" ] && seed 17 "$tmp/a.icns" icns
seed 18 "$tmp/a.ppm" ppm
seed 19 "$tmp/a.svg" svg
seed 20 "$tmp/a.svgz" svgz
video() { # index extension ffmpeg-options...
    local i=$1 ext=$2
    shift 2
    ffmpeg -loglevel error -f lavfi -i testsrc=size=16x12:rate=5 -t 1 "$@" "$tmp/v.$ext" &&
        seed "$i" "$tmp/v.$ext" "video_$ext"
}
video 21 mp4 -c:v mpeg4
video 22 mkv -c:v mpeg4 -aspect 16:9
video 23 webm -c:v libvpx
video 24 mpg -c:v mpeg2video
video 25 ts -c:v mpeg2video
video 26 wmv -c:v wmv2
video 27 flv -c:v flv
video 28 3gp -s 128x96 -c:v h263
video 29 ogv -s 32x32 -c:v libtheora
video 30 mov -c:v mpeg4
# HEIF pictures where ImageMagick has its HEIF coder.
for pick in "31 heic" "32 avif"; do
    set -- $pick
    if convert -size 24x16 gradient:red-blue "$tmp/a.$2" 2>/dev/null && [ -s "$tmp/a.$2" ]; then
        seed "$1" "$tmp/a.$2" "$2"
    fi
done
# A DNG whose preview is a small JPEG turned by the orientation tag (libraw
# reads the preview only), and a JPEG XL picture where cjxl (libjxl-tools) is.
convert -size 40x20 gradient:red-blue -quality 80 "$tmp/preview.jpg"
python3 - "$tmp" <<'PY'
import struct, sys
d = sys.argv[1]
jpeg = open(d + '/preview.jpg', 'rb').read()
jpeg += b'\0' * (len(jpeg) % 2)
raw = bytes((x + y) % 256 for y in range(32) for x in range(48))
def ifd(entries, at):
    # One IFD at `at`, its values that do not fit an entry right after it.
    out, extra = struct.pack('<H', len(entries)), b''
    data_at = at + 2 + 12 * len(entries) + 4
    for tag, typ, vals in sorted(entries):
        data = bytes(vals) if typ in (1, 2) else struct.pack(
            '<%d%s' % (len(vals), 'H' if typ == 3 else 'I'), *vals)
        if len(data) <= 4:
            out += struct.pack('<HHI', tag, typ, len(vals)) + data.ljust(4, b'\0')
        else:
            out += struct.pack('<HHII', tag, typ, len(vals), data_at + len(extra))
            extra += data + b'\0' * (len(data) % 2)
    return out + struct.pack('<I', 0) + extra
def tables(sub_at, jpeg_at, raw_at):
    main = [(254, 4, [1]), (256, 4, [40]), (257, 4, [20]), (258, 3, [8, 8, 8]), (259, 3, [7]),
            (262, 3, [6]), (271, 2, b'Make\0'), (272, 2, b'Model\0'), (273, 4, [jpeg_at]),
            (274, 3, [6]), (277, 3, [3]), (278, 4, [20]), (279, 4, [len(jpeg)]),
            (330, 4, [sub_at]), (50706, 1, [1, 4, 0, 0])]
    sub = [(254, 4, [0]), (256, 4, [48]), (257, 4, [32]), (258, 3, [8]), (259, 3, [1]),
           (262, 3, [32803]), (273, 4, [raw_at]), (277, 3, [1]), (278, 4, [32]),
           (279, 4, [len(raw)]), (33421, 3, [2, 2]), (33422, 1, [0, 1, 1, 2])]
    return main, sub
# Header, main IFD (the preview), raw IFD, preview, raw data. The offsets do
# not change the IFDs' lengths: they are measured first.
main, sub = tables(0, 0, 0)
sub_at = 8 + len(ifd(main, 8))
jpeg_at = sub_at + len(ifd(sub, sub_at))
main, sub = tables(sub_at, jpeg_at, jpeg_at + len(jpeg))
out = b'II*\0' + struct.pack('<I', 8) + ifd(main, 8) + ifd(sub, sub_at) + jpeg + raw
open(d + '/a.dng', 'wb').write(out)
PY
seed 33 "$tmp/a.dng" dng
if command -v cjxl >/dev/null; then
    convert -size 24x16 gradient:red-blue "$tmp/jxl.png"
    cjxl --quiet "$tmp/jxl.png" "$tmp/a.jxl" && seed 34 "$tmp/a.jxl" jxl
fi
# One seed folder for each family of decoders, for runs with FUZZ_EXTENSIONS
# set to the family's extensions in this order (the first byte of a seed
# picks its extension from that list).
family() { # name extension...
    local name=$1 i=0 ext file
    shift
    mkdir -p "corpus-$name"
    for ext in "$@"; do
        for file in "$tmp/a.$ext" "$tmp/v.$ext"; do
            [ -s "$file" ] && { printf "\\x$(printf %02x "$i")"; cat "$file"; } >"corpus-$name/$ext"
        done
        i=$((i + 1))
    done
    echo "corpus-$name: FUZZ_EXTENSIONS=$(IFS=,; echo "$*")"
}
family pictures png gif tif webp tga icns ppm
family png png
family svg svg svgz
family video mp4 mkv webm mpg ts wmv flv 3gp ogv mov
family heif heic avif
family raw dng
family jxl jxl
# The text-chunk PNG and the <use> and nesting drawings in their families too.
{ printf '\x00'; cat "$tmp/text.png"; } >corpus-pictures/png_text
# The PNG family: the text chunks in an interlaced picture too (its rows come
# in seven passes), an interlaced picture, a palette with transparent entries, 16 bits a channel,
# grey with alpha.
convert -size 24x16 gradient:red-blue -colors 8 -fill none -draw 'color 0,0 floodfill' \
    PNG8:"$tmp/palette.png"
convert -size 24x16 gradient:red-blue -depth 16 PNG48:"$tmp/deep.png"
convert -size 24x16 gradient:white-black -alpha set -channel A -evaluate set 50% \
    -colorspace Gray PNG:"$tmp/grey-alpha.png"
for name in text text-interlaced interlaced palette deep grey-alpha; do
    { printf '\x00'; cat "$tmp/$name.png"; } >"corpus-png/$name"
done
{ printf '\x00'; cat "$tmp/use.svg"; } >corpus-svg/svg_use
{ printf '\x01'; cat "$tmp/deep.svgz"; } >corpus-svg/svgz_deep
# AVIF pictures of each AV1 encoder FFmpeg has (their sequence headers
# differ: timing and decoder model information, operating points) and the
# HEIF fixtures of the tests in the HEIF family too.
for encoder in libaom-av1 librav1e libsvtav1; do
    if ffmpeg -loglevel quiet -f lavfi -i testsrc=size=64x64:rate=1 -frames:v 1 -c:v "$encoder" \
        -pix_fmt yuv420p "$tmp/$encoder.avif" </dev/null 2>/dev/null; then
        { printf '\x01'; cat "$tmp/$encoder.avif"; } >"corpus-heif/$encoder"
    fi
done
for file in ../tests/data/heif-*.heic; do
    { printf '\x00'; cat "$file"; } >"corpus-heif/$(basename "$file" .heic)"
done
mkdir -p corpus-emf corpus-wmf
cp "$tmp/a.emf" corpus-emf/
cp "$tmp/a.wmf" corpus-wmf/
ls -la "$out"
