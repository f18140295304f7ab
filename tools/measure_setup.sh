#!/usr/bin/env bash
# Measures what a fresh machine spends on ./test and ./run: clones this
# repository into an empty folder (no build folders; the builds use no
# ccache unless configured to) and times each step with /usr/bin/time, wall clock and CPU (user + sys).
#
#   tools/measure_setup.sh [REVISION] [FOLDER]
#
# REVISION defaults to HEAD, FOLDER to a new temporary folder (kept, so the
# build folders can be looked at afterwards). The steps:
#   test-build  ./test -N   installs what is missing, configures, builds and
#                           only lists the tests (ctest -N)
#   test-run    ./test      the suite itself (the build is up to date)
#   run         ./run       without a display: builds its folder, runs the demo
#   demo        the demo alone, to tell ./run's build from its demo
# On a shared machine the wall clock grows with the load; the CPU time does
# not, so the table also gives CPU / cores as the build's wall time on an
# otherwise idle machine (compiling and linking keep every core busy; the
# configure steps, about 10 s each, are serial and come on top).
set -euo pipefail
source_repo=$(cd "$(dirname "$0")/.." && pwd)
revision=${1:-HEAD}
folder=${2:-$(mktemp -d /tmp/vostrel-measure.XXXXXX)}

git clone -q "$source_repo" "$folder"
git -C "$folder" checkout -q "$(git -C "$source_repo" rev-parse "$revision")"
cd "$folder"

unset DISPLAY WAYLAND_DISPLAY
cores=$(nproc)
results=$folder/measure.txt
: >"$results"

# step NAME COMMAND...: runs the command, keeps its output in NAME.log and
# appends "NAME wall user sys" to the results.
step() {
    local name=$1 times
    shift
    times=$(mktemp)
    echo "== $name: $* (load: $(cut -d' ' -f1-3 /proc/loadavg))"
    if ! /usr/bin/time -f "%e %U %S" -o "$times" "$@" >"$folder/$name.log" 2>&1; then
        echo "$name failed; see $folder/$name.log" >&2
        tail -n 30 "$folder/$name.log" >&2
    fi
    echo "$name $(tail -n 1 "$times")" >>"$results"
    rm -f "$times"
}

step test-build ./test -N
step test-run ./test
step run ./run
step demo build/vostrel-demo

echo
echo "revision $(git rev-parse --short HEAD), $cores cores, load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
for dir in build-test build; do
    [ -f "$dir/.ninja_log" ] && echo "$dir: $(grep -vc '^#' "$dir/.ninja_log") build steps"
done
awk -v cores="$cores" '
    BEGIN { printf "%-11s %9s %9s %9s %9s %12s\n", "step", "wall s", "user s", "sys s", "cpu s", "cpu/cores s" }
    { cpu = $3 + $4
      printf "%-11s %9.1f %9.1f %9.1f %9.1f %12.1f\n", $1, $2, $3, $4, cpu, cpu / cores }
' "$results"
echo "Logs and build folders: $folder"
