#!/usr/bin/env bash
# Start-up to the first painted window: vostrel against `mpv --idle
# --force-window` (the player a user would otherwise start for stills), side
# by side under Xvfb without a window manager, each figure the median of RUNS
# (5) starts. The time runs from the launch of the process to the last change
# of the screen before it stays still for SETTLE (1.5) seconds, as the X
# server reports it (bench/x_damage_watch.py, started before the program).
# Target: vostrel <= 0.5 x mpv.
#
# BUILD=dir: the tree with vostrel (default ./build, built here unless
# NO_BUILD=1).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/common.sh
install_packages tools/packages.txt bench/packages.txt
release_build vostrel
runs=${RUNS:-5}
settle=${SETTLE:-1.5}
work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
watch_py=$(realpath bench/x_damage_watch.py)
now() { date +%s%N; }

# startup NAME: seconds from the launch of NAME to its painted window.
startup() {
    local home=$work/home-$1 watcher pid
    rm -rf "$home" "$work/ready" "$work/start"
    mkdir -p "$home"
    python3 "$watch_py" "$settle" 0 0 1280 1024 "$work/ready" "$work/start" >"$work/elapsed" &
    watcher=$!
    for _ in $(seq 200); do [ -e "$work/ready" ] && break; sleep 0.05; done
    # Written whole under another name first: the watcher reads it as soon as
    # the name exists.
    now >"$work/start.part" && mv "$work/start.part" "$work/start"
    if [ "$1" = vostrel ]; then
        HOME=$home XDG_CONFIG_HOME=$home/.config VOSTREL_DRIVE_C=$home "$build/vostrel" \
            >/dev/null 2>&1 &
    else
        HOME=$home mpv --no-config --idle --force-window --ao=null >/dev/null 2>&1 &
    fi
    pid=$!
    wait "$watcher"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    cat "$work/elapsed"
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A result
for name in vostrel mpv; do
    times=()
    for _ in $(seq "$runs"); do times+=("$(startup "$name")"); done
    result[$name]=$(echo "${times[*]}" | median)
    echo "$name: ${result[$name]} s (${times[*]})"
done
echo "ratio vostrel / mpv: $(echo "scale=2; ${result[vostrel]} / ${result[mpv]}" | bc) (target <= 0.5)"
