#!/usr/bin/env bash
# Times "vostrel sheet -j 2 -r" over a generated library of mixed clips
# against the ffmpeg one-liner a user runs over the same library with
# "xargs -P2": one ffmpeg per video that decodes it through "fps=10/LENGTH,
# scale,tile=2x5" into a JPEG of ten frames. Both run two videos at once.
# The library (LIBRARY_CLIPS clips, default 32, 10 to 40 s each, in nested
# folders, names repeating across folders; 640 x 360 unless the kind has its
# own size) mixes what a library keeper meets:
# H.264 in MP4, HEVC in MKV, VP9 in WebM, MPEG-2 in TS, 576i interlaced
# MPEG-2, anamorphic 16:9 MPEG-2, a phone's turned H.264 and 10-bit HDR (PQ)
# HEVC; ours tone-maps the HDR clips and deinterlaces the interlaced ones
# (its defaults), the one-liner does neither.
# Prints both times and their ratio. Target: ours <= 0.2 x the one-liner.
# Usage: bench/sheet_library_vs_xargs.sh [CLIP_FOLDER]   (clips are kept there)
# MAKE_ONLY=1 only makes the clips. BUILD=folder picks another Release build tree than ./build; VOSTREL=program
# times a program built elsewhere as it is (nothing is configured or built).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/common.sh
install_packages tools/packages.txt bench/packages.txt
release_vostrel

library=${1:-$build/bench-library}
count=${LIBRARY_CLIPS:-32}
# make_clip N PATH: the N-th kind of clip, of 10 to 40 s.
make_clip() {
    local n=$1 out=$2 seconds=$((10 + $1 * 7 % 31))
    local source="testsrc2=size=640x360:rate=25,hue=h=$((n * 37 % 360))"
    local common=(-loglevel error -y -f lavfi -i "$source" -t "$seconds")
    case $((n % 8)) in
    0) ffmpeg "${common[@]}" -c:v libx264 -preset veryfast -crf 26 "$out" ;;
    1) ffmpeg "${common[@]}" -c:v libx265 -preset ultrafast -crf 30 \
        -x265-params log-level=error "$out" ;;
    2) ffmpeg "${common[@]}" -c:v libvpx-vp9 -deadline realtime -cpu-used 8 \
        -b:v 1M "$out" ;;
    3) ffmpeg "${common[@]}" -vf scale=720:480 -c:v mpeg2video -b:v 5M -f mpegts "$out" ;;
    4) ffmpeg "${common[@]}" -vf "scale=720:576,fps=50,interlace" -c:v mpeg2video -b:v 6M \
        -flags +ilme+ildct -top 1 "$out" ;;
    5) ffmpeg "${common[@]}" -vf scale=720:480 -c:v mpeg2video -b:v 5M -aspect 16:9 "$out" ;;
    6) ffmpeg "${common[@]}" -c:v libx264 -preset veryfast -crf 26 -metadata:s:v rotate=90 "$out" ;;
    7) ffmpeg "${common[@]}" -vf format=yuv420p10le -c:v libx265 \
        -preset ultrafast -crf 30 -x265-params log-level=error -color_primaries bt2020 \
        -color_trc smpte2084 -colorspace bt2020nc "$out" ;;
    esac
}
extensions=(mp4 mkv webm ts mpg mpg mp4 mkv)
for n in $(seq 1 "$count"); do
    clip="$library/year$((n % 4))/set$((n % 3))/clip$((n % 5)).${extensions[$((n % 8))]}"
    [ -s "$clip" ] && continue
    mkdir -p "$(dirname "$clip")"
    echo "making $clip"
    make_clip "$n" "$clip"
done
[ "${MAKE_ONLY:-0}" = 1 ] && exit 0
mapfile -d '' clips < <(find "$library" -type f -print0)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }

one_liner() {
    find "$library" -type f -print0 | xargs -0 -P2 -n1 sh -c '
        length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$1")
        ffmpeg -loglevel error -y -i "$1" -vf "fps=10/$length,scale=360:-2,tile=2x5" \
            -frames:v 1 "$0/$(echo "$1" | tr / _).jpg"' "$work/hand"
}

mkdir -p "$work/hand"
start=$(now_ms); one_liner; hand_ms=$(($(now_ms) - start))
start=$(now_ms)
"$vostrel" sheet -q -j 2 -r -o "$work/ours" "$library" >/dev/null || true
ours_ms=$(($(now_ms) - start))
made=$(find "$work/ours" -type f | wc -l)
printf 'library of %d clips\n' "${#clips[@]}"
printf 'ffmpeg one-liner, xargs -P2: %7d ms\n' "$hand_ms"
printf 'vostrel sheet -j 2 -r:       %7d ms  (%.2f x the one-liner, %d sheets)\n' \
    "$ours_ms" "$(echo "$ours_ms / $hand_ms" | bc -l)" "$made"
