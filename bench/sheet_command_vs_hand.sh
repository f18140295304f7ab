#!/usr/bin/env bash
# Times "vostrel sheet" on four generated 10-minute MPEG-2 clips (720 x 480)
# against the pipeline a user would write by hand for the same ten frames per
# clip: one "ffmpeg -ss T -i clip -frames:v 1" per frame (T at 5 %, 15 % ...
# 95 % of the clip), then ImageMagick's montage tiling them 2 x 5 into a JPEG.
# Prints both times and their ratio, with -j 1 and with -j 2.
# Targets: ours <= 0.5 x the hand pipeline with -j 1, and faster with -j 2.
# Usage: bench/sheet_command_vs_hand.sh [CLIP_FOLDER]   (clips are kept there)
# BUILD=folder picks another Release build tree than ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/common.sh
install_packages tools/packages.txt bench/packages.txt
build=${BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target vostrel

clips=${1:-$build/bench-clips}
mkdir -p "$clips"
for n in 1 2 3 4; do
    clip="$clips/clip$n.mpg"
    [ -s "$clip" ] && continue
    echo "making $clip"
    ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=720x480:rate=30000/1001" -t 600 \
        -vf "hue=h=$((n * 80))" -c:v mpeg2video -b:v 6M -aspect 4:3 "$clip"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }

hand() {
    for clip in "$clips"/clip?.mpg; do
        local name length frames=()
        name=$(basename "$clip" .mpg)
        length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$clip")
        for k in 0 1 2 3 4 5 6 7 8 9; do
            t=$(echo "$length * (2 * $k + 1) / 20" | bc -l)
            ffmpeg -loglevel error -y -ss "$t" -i "$clip" -frames:v 1 "$work/$name-$k.bmp"
        done
        # Our sheet fills columns; montage fills rows, so interleave the frames.
        for i in 0 1 2 3 4; do frames+=("$work/$name-$i.bmp" "$work/$name-$((i + 5)).bmp"); done
        montage "${frames[@]}" -tile 2x5 -geometry +0+0 -resize 600x -quality 90 \
            "$work/$name-hand.jpg"
    done
}

ours() { # jobs
    "$build/vostrel" sheet -j "$1" --force -o "$work/ours" "$clips"/clip?.mpg >/dev/null 2>&1
}

start=$(now_ms); hand; hand_ms=$(($(now_ms) - start))
start=$(now_ms); ours 1; ours1_ms=$(($(now_ms) - start))
start=$(now_ms); ours 2; ours2_ms=$(($(now_ms) - start))
printf 'hand pipeline (ffmpeg x 10 + montage), 4 clips: %6d ms\n' "$hand_ms"
printf 'vostrel sheet -j 1, 4 clips:                   %6d ms  (%.2f x hand)\n' \
    "$ours1_ms" "$(echo "$ours1_ms / $hand_ms" | bc -l)"
printf 'vostrel sheet -j 2, 4 clips:                   %6d ms  (%.2f x hand)\n' \
    "$ours2_ms" "$(echo "$ours2_ms / $hand_ms" | bc -l)"
