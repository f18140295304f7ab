#!/usr/bin/env bash
# Times one contact-sheet build (bench_contact_sheet, median of its
# repetitions) against ImageMagick's montage tiling the same ten 720 x 540
# captures two across and five down to the same 600 x 1150 page as a
# quality-90 JPEG (median of as many runs), and prints both and their ratio.
# Builds the Release tree in ./build first. Target: ours <= 0.5 x montage.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/common.sh
install_packages tools/packages.txt bench/packages.txt
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target bench_contact_sheet

runs=${RUNS:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VOSTREL_DRIVE_C="$work"

ours_ms=$(build/bench/bench_contact_sheet --benchmark_repetitions="$runs" |
    awk '/_median/ { print $2 }')

# Same order on the page: montage fills rows, our sheet fills columns
# (slots 0-4 down the left, 5-9 down the right), so interleave the names.
mapfile -t files < <(ls "$work/qelm/dvdtmp/"*.bmp | LC_ALL=C sort)
ordered=()
for i in 0 1 2 3 4; do ordered+=("${files[$i]}" "${files[$((i + 5))]}"); done

times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    montage "${ordered[@]}" -tile 2x5 -geometry '300x230!+0+0' -quality 90 \
        "$work/montage.jpg"
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
done
montage_ms=$(printf '%s\n' "${times[@]}" | sort -n |
    awk '{ a[NR] = $1 } END { printf "%.1f", a[int((NR + 1) / 2)] / 1000 }')
identify -format 'montage page: %wx%h\n' "$work/montage.jpg"

echo "contact sheet build (median): ${ours_ms} ms"
echo "montage (median of ${runs}):   ${montage_ms} ms"
awk -v a="$ours_ms" -v b="$montage_ms" \
    'BEGIN { printf "ratio ours/montage: %.3f (target <= 0.5)\n", a / b }'
