#!/usr/bin/env bash
# Thumbnail rates side by side on the same files in the same run: ours
# (bench_thumbnails, 70 x 51 igtPreview), vipsthumbnail and ImageMagick's
# convert -thumbnail, for 200 JPEG photos of 4000 x 3000 and 200 BMP files of
# 720 x 540; plus libjpeg-turbo alone decoding the JPEGs at 1/8, and our peak
# memory during the JPEG run. Builds the Release tree in ./build first.
# Targets: ours (JPEG) <= 1.2 x the decode alone and >= 2 x vipsthumbnail;
# ours (BMP) >= 5 x ImageMagick; JPEG peak memory < 100 MB.
# COUNT=n uses n files of each kind; DATA=dir keeps the generated files;
# BUILD=dir builds in another Release tree.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/common.sh
install_packages tools/packages.txt bench/packages.txt
cmake -S . -B "${BUILD:-build}" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
bench=${BUILD:-build}/bench/bench_thumbnails
cmake --build "${BUILD:-build}" --target bench_thumbnails

count=${COUNT:-200}
data=${DATA:-$(mktemp -d)}
out=$(mktemp -d)
trap 'rm -rf "$out"; [ -n "${DATA:-}" ] || rm -rf "$data"' EXIT

if [ "$(ls "$data/jpeg" 2>/dev/null | wc -l)" -lt "$count" ]; then
    echo "writing $count JPEG photos and $count BMP files to $data ..."
    "$bench" make "$data" "$count"
fi
# Warm the page cache so that every contender reads from memory.
cat "$data"/jpeg/* "$data"/bmp/* >/dev/null

rate() { # files seconds
    awk -v n="$1" -v s="$2" 'BEGIN { printf "%.1f", n / s }'
}
timed() { # command... ; prints seconds
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'
}
field() { # line name
    sed -n "s/.*$2=\([0-9.]*\).*/\1/p" <<<"$1"
}

ours_jpeg=$("$bench" jpeg "$data")
ours_bmp=$("$bench" bmp "$data")
decode=$("$bench" decode "$data")

vips_jpeg_s=$(timed vipsthumbnail -s 70x51 -o "$out/%s_v.jpg" "$data"/jpeg/*.jpg)
vips_bmp_s=$(timed vipsthumbnail -s 70x51 -o "$out/%s_v.bmp" "$data"/bmp/*.bmp)

# ImageMagick: one convert per JPEG (a batch would hold every full-size photo
# in memory at once); the BMP captures in one convert per 50 files.
im_jpeg() { for f in "$data"/jpeg/*.jpg; do convert "$f" -thumbnail 70x51 "$out/im.jpg"; done; }
im_bmp() {
    local files=("$data"/bmp/*.bmp) i
    for ((i = 0; i < ${#files[@]}; i += 50)); do
        convert "${files[@]:i:50}" -thumbnail 70x51 "$out/im_%03d.bmp"
    done
}
im_jpeg_s=$(timed im_jpeg)
im_bmp_s=$(timed im_bmp)

printf '\n%-8s %12s %14s %14s\n' kind "ours/s" "vipsthumb/s" "convert/s"
printf '%-8s %12s %14s %14s\n' JPEG "$(field "$ours_jpeg" per_second)" \
    "$(rate "$count" "$vips_jpeg_s")" "$(rate "$count" "$im_jpeg_s")"
printf '%-8s %12s %14s %14s\n' BMP "$(field "$ours_bmp" per_second)" \
    "$(rate "$count" "$vips_bmp_s")" "$(rate "$count" "$im_bmp_s")"
echo
echo "libjpeg-turbo alone, 1/8 decode: $(field "$decode" seconds) s for $count JPEGs" \
    "($(field "$decode" per_second)/s)"
echo "ours JPEG run: $(field "$ours_jpeg" seconds) s, peak RSS $(field "$ours_jpeg" peak_rss_mb) MB"
awk -v o="$(field "$ours_jpeg" seconds)" -v d="$(field "$decode" seconds)" \
    -v vj="$(rate "$count" "$vips_jpeg_s")" -v oj="$(field "$ours_jpeg" per_second)" \
    -v ob="$(field "$ours_bmp" per_second)" -v ib="$(rate "$count" "$im_bmp_s")" \
    -v m="$(field "$ours_jpeg" peak_rss_mb)" 'BEGIN {
        printf "JPEG cost / decode alone: %.3f (target <= 1.2)\n", o / d
        printf "JPEG rate / vipsthumbnail: %.2f (target >= 2)\n", oj / vj
        printf "BMP rate / ImageMagick: %.2f (target >= 5)\n", ob / ib
        printf "JPEG peak memory: %.1f MB (target < 100)\n", m
    }'
