#!/usr/bin/env bash
# Makes docs/main-window.png: the real program under a virtual X display,
# with three captures of the sample clip in its capture folder, shown as
# thumbnails under the video, and the contact sheet built from them by a
# click on "一覧作成", shown beside the video.
#   tools/screenshot.sh [BUILD_DIR]      (default: build)
# Needs xvfb-run, xdotool and ImageMagick's import (Debian: xvfb xdotool
# imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VOSTREL_DRIVE_C="$work"
# The first start's settings, whatever the user's own configuration holds.
export XDG_CONFIG_HOME="$work/config"
# The headless demo captures ten frames of a generated clip; three are kept.
QT_QPA_PLATFORM=offscreen "$build/vostrel-demo" > /dev/null
ls "$work/qelm/dvdtmp/"*.bmp | tail -n +4 | xargs rm -f
rm -f "$work/qelm/dvdimg.jpg"
mkdir -p docs
cat > "$work/shoot.sh" <<SHOOT
#!/usr/bin/env bash
set -e
"$build/vostrel" &
pid=\$!
for i in \$(seq 50); do
    win=\$(xdotool search --onlyvisible --name Vostrel 2>/dev/null | head -n1) && [ -n "\$win" ] && break
    sleep 0.2
done
sleep 3
# "一覧作成" lies at (8, 464) to (121, 489) of the client area, below the menu bar.
xdotool mousemove --window "\$win" 64 500 click 1
for i in \$(seq 50); do
    [ -s "$work/qelm/dvdimg.jpg" ] && break
    sleep 0.2
done
xdotool mousemove 0 0
sleep 1
import -window root docs/main-window.png
kill \$pid
SHOOT
chmod +x "$work/shoot.sh"
xvfb-run -a -s "-screen 0 1000x800x24" "$work/shoot.sh"
echo "wrote docs/main-window.png"
