#!/usr/bin/env bash
# Times "vostrel sheet" on four generated 10-minute MPEG-2 clips (720 x 480)
# against the pipeline a user would write by hand for the same ten frames per
# clip: one "ffmpeg -ss T -i clip -frames:v 1" per frame (T at 5 %, 15 % ...
# 95 % of the clip), then ImageMagick's montage tiling them 2 x 5 into a JPEG.
# Prints both times and their ratio, with -j 1 and with -j 2.
# Targets: ours <= 0.5 x the hand pipeline with -j 1, and faster with -j 2.
# Then a library: 100 short generated clips (6 s, 640 x 360, MPEG-4 in MKV and
# MP4) in nested folders, walked with "vostrel sheet -r" against the hand
# pipeline run over "find": videos per minute with -j 1 and -j 2.
# Target: ours <= 0.2 x the hand pipeline's time with -j 1.
# Usage: bench/sheet_command_vs_hand.sh [CLIP_FOLDER]   (clips are kept there)
# LIBRARY=0 leaves out the library part; LIBRARY_CLIPS=N makes it N clips.
# BUILD=folder picks another Release build tree than ./build; VOSTREL=program
# times a program built elsewhere as it is (nothing is configured or built).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/common.sh
install_packages tools/packages.txt bench/packages.txt
release_vostrel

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

hand() { # clip...
    for clip in "$@"; do
        local name length frames=()
        name=$(basename "$clip")
        length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$clip")
        for k in 0 1 2 3 4 5 6 7 8 9; do
            # bc writes ".3" for 0.3, which ffmpeg does not take as a time.
            t=$(printf '%.3f' "$(echo "$length * (2 * $k + 1) / 20" | bc -l)")
            ffmpeg -loglevel error -y -ss "$t" -i "$clip" -frames:v 1 "$work/$name-$k.bmp"
        done
        # Our sheet fills columns; montage fills rows, so interleave the frames.
        for i in 0 1 2 3 4; do frames+=("$work/$name-$i.bmp" "$work/$name-$((i + 5)).bmp"); done
        montage "${frames[@]}" -tile 2x5 -geometry +0+0 -resize 600x -quality 90 \
            "$work/$name-hand.jpg"
    done
}

ours() { # jobs args...
    local jobs=$1
    shift
    "$vostrel" sheet -q -j "$jobs" --force -o "$work/ours" "$@" >/dev/null
}

start=$(now_ms); hand "$clips"/clip?.mpg; hand_ms=$(($(now_ms) - start))
start=$(now_ms); ours 1 "$clips"/clip?.mpg; ours1_ms=$(($(now_ms) - start))
start=$(now_ms); ours 2 "$clips"/clip?.mpg; ours2_ms=$(($(now_ms) - start))
printf 'hand pipeline (ffmpeg x 10 + montage), 4 clips: %6d ms\n' "$hand_ms"
printf 'vostrel sheet -j 1, 4 clips:                   %6d ms  (%.2f x hand)\n' \
    "$ours1_ms" "$(echo "$ours1_ms / $hand_ms" | bc -l)"
printf 'vostrel sheet -j 2, 4 clips:                   %6d ms  (%.2f x hand)\n' \
    "$ours2_ms" "$(echo "$ours2_ms / $hand_ms" | bc -l)"

[ "${LIBRARY:-1}" = 0 ] && exit 0

library=$clips/library
for n in $(seq 1 "${LIBRARY_CLIPS:-100}"); do
    dir="$library/set$((n % 7))/part$((n % 3))"
    ext=$([ $((n % 2)) = 0 ] && echo mkv || echo mp4)
    clip="$dir/clip$n.$ext"
    [ -s "$clip" ] && continue
    mkdir -p "$dir"
    ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=25" -t 6 \
        -vf "hue=h=$((n * 37 % 360))" -c:v mpeg4 -q:v 4 "$clip"
done
mapfile -t library_clips < <(find "$library" -type f \( -name '*.mkv' -o -name '*.mp4' \) | sort)
count=${#library_clips[@]}
rm -rf "$work/ours"
start=$(now_ms); hand "${library_clips[@]}"; lib_hand_ms=$(($(now_ms) - start))
start=$(now_ms); ours 1 -r "$library"; lib1_ms=$(($(now_ms) - start))
start=$(now_ms); ours 2 -r "$library"; lib2_ms=$(($(now_ms) - start))
per_minute() { echo "$count * 60000 / $1" | bc -l; }
printf '\nlibrary of %d clips (recursive folder):\n' "$count"
printf 'hand pipeline (find, ffmpeg x 10 + montage): %7d ms  %6.1f videos/min\n' \
    "$lib_hand_ms" "$(per_minute "$lib_hand_ms")"
printf 'vostrel sheet -r -j 1:                       %7d ms  %6.1f videos/min  (%.2f x hand)\n' \
    "$lib1_ms" "$(per_minute "$lib1_ms")" "$(echo "$lib1_ms / $lib_hand_ms" | bc -l)"
printf 'vostrel sheet -r -j 2:                       %7d ms  %6.1f videos/min  (%.2f x hand)\n' \
    "$lib2_ms" "$(per_minute "$lib2_ms")" "$(echo "$lib2_ms / $lib_hand_ms" | bc -l)"
