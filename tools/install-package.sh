#!/usr/bin/env bash
# tools/install-package.sh [BUILD_DIR]: installs the Debian package that
# "cmake --build BUILD_DIR --target package" wrote (BUILD_DIR: build-package by
# default; the newest version there) into this system with apt, then starts
# the installed programs from /usr/bin: "vostrel sheet --version" and
# "vostrel-panel --help", which need no display. Prints the package's size and
# its Depends line. Run as root, or it runs apt-get through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
deb=$(find "$build" -maxdepth 1 -name 'vostrel_*.deb' | sort -V | tail -n 1)
if [ -z "$deb" ]; then
    echo "No vostrel_*.deb in $build: build it with cmake --build $build --target package" >&2
    exit 1
fi
deb=$(realpath "$deb")
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# --reinstall: the same version again replaces what is installed.
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --reinstall "$deb"

echo "--- /usr/bin/vostrel sheet --version"
/usr/bin/vostrel sheet --version
echo "--- /usr/bin/vostrel-panel --help"
/usr/bin/vostrel-panel --help
echo "---"
echo "package: $deb, $(stat -c %s "$deb") bytes; installed size $(dpkg-query -W -f='${Installed-Size}' vostrel) KiB"
dpkg-deb --field "$deb" Depends | sed 's/^/Depends: /'
