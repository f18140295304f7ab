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

# release_build TARGET...: sets $build to the Release tree the benchmarks
# time ($BUILD, default ./build, as an absolute path) and builds TARGET there,
# unless NO_BUILD=1 says it is built already.
release_build() {
    build=$(realpath -m "${BUILD:-build}")
    if [ "${NO_BUILD:-0}" != 1 ]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOSTREL_TESTS=OFF >/dev/null
        cmake --build "$build" --target "$@"
    fi
}

# release_vostrel: sets $vostrel to the program a benchmark times: $VOSTREL as
# it is, or vostrel built in the Release tree (release_build), and $build to
# that tree.
release_vostrel() {
    vostrel=${VOSTREL:-}
    if [ -z "$vostrel" ]; then
        release_build vostrel
        vostrel=$build/vostrel
    else
        build=$(realpath -m "${BUILD:-build}")
    fi
}
