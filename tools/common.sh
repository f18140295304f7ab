# Shared by ./run and ./test: install missing Debian packages, configure, build.
# shellcheck shell=bash

# Installs the packages listed in the given files that are not installed yet.
# As root it runs apt-get; otherwise it prints the exact command and stops.
install_packages() {
    local wanted missing=()
    wanted=$(grep -hv '^\s*\(#\|$\)' "$@")
    for p in $wanted; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "Missing packages. Install them with:"
        echo "  sudo apt-get install ${missing[*]}"
        exit 1
    fi
}

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$(nproc)"
}

# release_vostrel: sets $vostrel to the program a benchmark times: $VOSTREL as
# it is, or vostrel built in the Release tree $BUILD (default ./build), and
# $build to that tree.
release_vostrel() {
    build=${BUILD:-build}
    vostrel=${VOSTREL:-}
    if [ -z "$vostrel" ]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
        cmake --build "$build" --target vostrel
        vostrel=$build/vostrel
    fi
}
