#!/usr/bin/env bash
# Time to the first screen of thumbnails, vostrel-panel against gThumb, side by
# side under Xvfb, on 200 JPEG photos of 4000 x 3000 and 1 000 BMP captures of
# 720 x 480, a mixed folder of 60 files (15 each of PNG screenshots, WebP
# photos, HEIC photos and MP4 clips) and 200 camera photos of 4000 x 3000
# carrying a 160 x 120 EXIF thumbnail (as cameras write them: ImageMagick's
# pictures, exiftool's EXIF blocks), all generated here, with the desktop's
# shared thumbnail cache cold
# (empty) and warm (filled by the same program's previous run); each figure the
# median of RUNS (3) runs. Then the two interop checks:
#  (1) vostrel-panel on a folder gThumb has thumbnailed completely: its time,
#      and how many cache entries it wrote (a file it had to decode would get
#      a new entry, so 0 means no source was decoded for its first screen);
#  (2) gThumb on a folder only vostrel-panel has thumbnailed (its first
#      screen): its time against its own warm time, and how many of
#      vostrel-panel's entries it replaced.
# Targets on 2 cores: cold JPEG <= 0.5 x gThumb cold; warm <= 0.5 x gThumb
# warm on the JPEG and BMP folders; cold mixed <= 0.5 x gThumb cold; cold
# camera <= 0.3 x gThumb cold. The
# interop checks run on the JPEG and BMP folders only (gThumb may lack a
# decoder for some of the mixed kinds and would never fill its cache).
#
# How "the first screen is complete" is decided: the program is started on an
# empty Xvfb screen; the X server reports each change of the part of the screen
# that shows the program's grid of thumbnails; the run ends once that part has
# not changed for SETTLE seconds; the time is that of its last change, from the
# launch of the process. Both programs are measured the same way; the watcher
# reads no pixels and is started before the program, so it takes no CPU from
# the program measured.
#
# Every run gets its own HOME and XDG_CACHE_HOME (copied from a home in which
# gThumb has started once, so its first-start work is not counted); the data
# lives outside the temporary folders, for which no cache entries are written.
#
# BUILD=dir: the Release tree with vostrel-panel, bench_thumbnails and
# bench_panel (default ./build, built here unless NO_BUILD=1); DATA=dir keeps
# the generated files (default BUILD/first-screen-data, removed afterwards);
# RUNS, SETTLE (3 s); FOLDERS="jpeg captures mixed camera" picks
# folders.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/common.sh
install_packages tools/packages.txt bench/packages.txt
release_build vostrel-panel bench_thumbnails bench_panel
runs=${RUNS:-3}
settle=${SETTLE:-3}
data=${DATA:-$build/first-screen-data}
mkdir -p "$(dirname "$data")"
work=$(mktemp -d -p "$(dirname "$data")" first-screen-work.XXXXXX)
display=:$((90 + RANDOM % 100))
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
    [ -n "${DATA:-}" ] || rm -rf "$data"
}
trap cleanup EXIT

if [ ! -d "$data/jpeg" ]; then
    echo "writing 200 JPEG photos to $data/jpeg ..."
    QT_QPA_PLATFORM=offscreen "$build/bench/bench_thumbnails" make "$data" 200 >/dev/null
    rm -rf "$data/bmp"
fi
if [ ! -d "$data/captures" ]; then
    echo "writing 1000 BMP captures to $data/captures ..."
    QT_QPA_PLATFORM=offscreen "$build/bench/bench_panel" make "$data" >/dev/null
fi
folders=${FOLDERS:-jpeg captures mixed camera}
if [[ " $folders " == *" mixed "* && ! -d "$data/mixed" ]]; then
    echo "writing 60 mixed files (PNG, WebP, HEIC, MP4) to $data/mixed ..."
    mkdir -p "$data/mixed.part"
    # Numbered first, so that every order (name, time) mixes the kinds.
    for i in $(seq -w 1 15); do
        hue=$((10#$i * 23 % 360))
        other=$(((hue + 150) % 360))
        convert -size 1920x1080 "gradient:hsl($hue,80%,50%)-hsl($other,80%,40%)" \
            -fill white -draw "rectangle 100,100 900,600" "$data/mixed.part/$i-screen.png"
        convert -size 4000x3000 "gradient:hsl($hue,70%,60%)-hsl($other,70%,30%)" \
            -quality 85 "$data/mixed.part/$i-photo.webp"
        # As phones write them: 4032 x 3024 with a 320-pixel thumbnail inside.
        convert -size 4032x3024 "gradient:hsl($other,70%,60%)-black" -quality 95 \
            "$data/mixed.part/phone.jpg"
        heif-enc -q 60 -t 320 -o "$data/mixed.part/$i-phone.heic" "$data/mixed.part/phone.jpg" \
            >/dev/null
        rm "$data/mixed.part/phone.jpg"
        ffmpeg -loglevel error -f lavfi -i "testsrc2=size=1280x720:rate=25,hue=h=$hue" -t 10 \
            -c:v libx264 -preset veryfast -pix_fmt yuv420p "$data/mixed.part/$i-clip.mp4"
    done
    mv "$data/mixed.part" "$data/mixed"
fi
if [[ " $folders " == *" camera "* && ! -d "$data/camera" ]]; then
    echo "writing 200 camera photos with EXIF thumbnails to $data/camera ..."
    part=$data/camera.part
    mkdir -p "$part"
    # 20 different photos, each under 10 names, with their thumbnails and
    # EXIF blocks written by exiftool in one run.
    args=$part/exiftool.args
    : >"$args"
    for i in $(seq -w 1 20); do
        hue=$((10#$i * 17 % 360))
        convert -size 4000x3000 "gradient:hsl($hue,70%,65%)-hsl($(((hue + 120) % 360)),60%,25%)" \
            -quality 92 "$part/photo$i.jpg"
        convert "$part/photo$i.jpg" -thumbnail 160x120 -quality 85 "$part/thumb$i.jpg"
        for copy in $(seq 0 9); do
            out=$part/IMG_${copy}0$i.JPG
            printf '%s\n' "-ThumbnailImage<=$part/thumb$i.jpg" \
                "-DateTimeOriginal=2024:06:12 14:$((10#$i + 10)):0$copy" -Model=Camera \
                -o "$out" "$part/photo$i.jpg" -execute >>"$args"
        done
    done
    exiftool -q -@ "$args" >/dev/null # one "created" line per file
    rm "$part"/photo*.jpg "$part"/thumb*.jpg "$args"
    mv "$part" "$data/camera"
fi
# Every program reads the files from memory.
for kind in $folders; do cat "$data/$kind"/* >/dev/null; done

Xvfb "$display" -screen 0 1280x800x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
shot() { xwd -root -silent 2>/dev/null | md5sum | cut -d' ' -f1; }
for _ in $(seq 100); do xwd -root -silent >/dev/null 2>&1 && break; sleep 0.1; done
blank=$(shot)
now() { date +%s%N; }

# launch HOME program folder: starts the program in the background; its pid in
# $launched, the pid of the job started here in $job.
launch() {
    local home=$1 program=$2 folder=$3
    if [ "$program" = vostrel ]; then
        HOME=$home XDG_CACHE_HOME=$home/.cache XDG_CONFIG_HOME=$home/.config \
            "$build/vostrel-panel" "$folder" >/dev/null 2>&1 &
        launched=$!
        job=$!
    else
        # The session bus (gThumb wants one) lives as long as gThumb does.
        HOME=$home XDG_CACHE_HOME=$home/.cache XDG_CONFIG_HOME=$home/.config \
            XDG_DATA_HOME=$home/.local/share dbus-run-session -- \
            sh -c 'echo $$ >"$0"; exec gthumb "$1"' "$work/gthumb.pid" "$folder" \
            >/dev/null 2>&1 &
        job=$!
        for _ in $(seq 100); do [ -s "$work/gthumb.pid" ] && break; sleep 0.05; done
        launched=$(cat "$work/gthumb.pid")
        rm -f "$work/gthumb.pid"
    fi
}

# finish: ends the program launched last and waits until the screen is empty
# again.
finish() {
    kill "$launched" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$launched" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$launched" 2>/dev/null || true
    wait "$job" 2>/dev/null || true
    for _ in $(seq 100); do [ "$(shot)" = "$blank" ] && break; sleep 0.05; done
}

# The grid of thumbnails on the screen, x y width height: vostrel-panel's
# window (800 x 600 at the corner, the screen having no window manager), the
# file list of gThumb's browser (right of its folder tree, which fills in at its
# own pace and is not part of the thumbnails).
region_vostrel="0 0 800 600"
region_gthumb="300 95 730 470"

# The watcher, started before the program: it connects to the X server, asks
# for the changes of the region X Y W H and writes READY; then it waits for
# START (a file holding the launch time in ns), follows the changes from that
# time on until the region has not changed for SETTLE seconds (after its first
# change) and prints the seconds from the launch to its last change. The X
# server reports every change of the screen (the DAMAGE extension, as screen
# sharing uses it), so nothing is polled; and the watcher is up and idle before
# the program starts, so its own start-up (a Python interpreter: more CPU than
# the first screen of the faster program takes) is not charged to either
# program.
# (bench/x_damage_watch.py)
watch_py=$(realpath bench/x_damage_watch.py)

# first_screen HOME program folder: prints the seconds from the launch of the
# program to the last change of its grid of thumbnails.
first_screen() {
    local region=region_$2 watcher elapsed
    rm -f "$work/ready" "$work/start" "$work/start.part"
    # shellcheck disable=SC2086 # the region is four numbers
    python3 "$watch_py" "$settle" ${!region} "$work/ready" "$work/start" \
        >"$work/elapsed" &
    watcher=$!
    for _ in $(seq 200); do [ -e "$work/ready" ] && break; sleep 0.05; done
    now >"$work/start.part"
    mv "$work/start.part" "$work/start"
    launch "$@"
    wait "$watcher"
    elapsed=$(cat "$work/elapsed")
    [ -n "${SHOTS:-}" ] && xwd -root -silent >"$SHOTS/$2-$(basename "$3")-$(now).xwd"
    finish
    echo "$elapsed"
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# entries HOME: every cache entry with its inode and modification time.
entries() {
    find "$1/.cache/thumbnails" -name '*.png' -printf '%P %i %T@\n' 2>/dev/null | sort
}

# interop NAME SOURCE PROGRAM COLUMNS: RUNS runs of PROGRAM on $folder, each
# with a copy of the home SOURCE (%r in it: the run's number); the times go to
# $times and their median to result[NAME-$kind]; for each run, the count of
# the entries that `comm -COLUMNS before after` lists goes to $counts.
interop() {
    local name=$1 program=$3 columns=$4 r home
    times=() counts=()
    for r in $(seq "$runs"); do
        home=$work/$name-$kind-$r
        rm -rf "$home" && cp -a "${2//%r/$r}" "$home"
        entries "$home" >"$work/before"
        times+=("$(first_screen "$home" "$program" "$folder")")
        entries "$home" >"$work/after"
        counts+=("$(comm "-$columns" "$work/before" "$work/after" | wc -l)")
    done
    result[$name-$kind]=$(echo "${times[*]}" | median)
}

# A home in which gThumb has started once (its settings and plug-in caches).
mkdir -p "$work/base" "$work/empty"
first_screen "$work/base" gthumb "$work/empty" >/dev/null
rm -rf "$work/base/.cache/thumbnails"

fresh_home() { rm -rf "$1" && cp -a "$work/base" "$1"; }

declare -A result
for kind in $folders; do
    folder=$data/$kind
    files=$(find "$folder" -type f | wc -l)
    for program in gthumb vostrel; do
        cold=() warm=()
        for r in $(seq "$runs"); do
            home=$work/$program-$kind-$r
            fresh_home "$home"
            cold+=("$(first_screen "$home" $program "$folder")")
            warm+=("$(first_screen "$home" $program "$folder")")
        done
        result[$program-$kind-cold]=$(echo "${cold[*]}" | median)
        result[$program-$kind-warm]=$(echo "${warm[*]}" | median)
        echo "$program $kind ($files files): cold ${cold[*]} warm ${warm[*]}"
    done

    case $kind in mixed | camera) continue ;; esac
    # (1) vostrel-panel on a folder gThumb has thumbnailed completely: gThumb
    # runs until the cache holds an entry for every file.
    filled=$work/gthumb-filled-$kind
    fresh_home "$filled"
    launch "$filled" gthumb "$folder"
    for _ in $(seq 1200); do
        [ "$(find "$filled/.cache/thumbnails" -name '*.png' 2>/dev/null | wc -l)" -ge "$files" ] &&
            break
        sleep 0.25
    done
    finish
    interop interop1 "$filled" vostrel 13
    echo "interop (1) vostrel-panel on $kind thumbnailed by gThumb" \
        "($(wc -l <"$work/before") entries): ${times[*]} s; entries it wrote: ${counts[*]}"

    # (2) gThumb on the folder only vostrel-panel has thumbnailed; counted:
    # vostrel-panel's entries that are gone or different afterwards.
    interop interop2 "$work/vostrel-$kind-%r" gthumb 23
    echo "interop (2) gThumb on $kind thumbnailed by vostrel-panel" \
        "($(wc -l <"$work/before") entries): ${times[*]} s; its entries replaced: ${counts[*]}"
done

echo
printf '%-9s %-5s %14s %12s %7s %s\n' folder cache vostrel-panel/s gThumb/s ratio target
for kind in $folders; do
    for cache in cold warm; do
        v=${result[vostrel-$kind-$cache]} g=${result[gthumb-$kind-$cache]}
        target="<= 0.5"
        case $kind-$cache in
        captures-cold | mixed-warm | camera-warm) target="(none)" ;;
        camera-cold) target="<= 0.3" ;;
        esac
        printf '%-9s %-5s %14s %12s %7s %s\n' "$kind" "$cache" "$v" "$g" \
            "$(awk -v v="$v" -v g="$g" 'BEGIN { printf "%.2f", v / g }')" "$target"
    done
    case $kind in mixed | camera) continue ;; esac
    printf '%-9s interop (1) vostrel-panel on gThumb'"'"'s cache %s s (its warm %s s)\n' \
        "$kind" "${result[interop1-$kind]}" "${result[vostrel-$kind-warm]}"
    printf '%-9s interop (2) gThumb on vostrel-panel'"'"'s cache %s s (its warm %s s)\n' \
        "$kind" "${result[interop2-$kind]}" "${result[gthumb-$kind-warm]}"
done
