#!/usr/bin/env bash
# Builds the Windows release, build-win/velmora-VERSION-win64.zip, with
# Debian's mingw-w64. The first build on a machine also compiles SDL2,
# libopenmpt, libsndfile, libpng and zlib from their Debian sources (about
# ten minutes on two cores), kept in ~/.cache/velmora/win64/ for every later
# build and every clone. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/install-deps.sh
velmora_install_windows_deps >&2
jobs=$(nproc 2>/dev/null || echo 2)
export WINEPREFIX=${WINEPREFIX:-$PWD/build-win/wine} WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f build-win/build.ninja ]; then
    echo "Configuring the Windows build in build-win/ (builds the libraries once when they are not cached)" >&2
    mkdir -p build-win
    cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-win64.cmake >build-win/configure.log 2>&1 || {
        cat build-win/configure.log >&2
        exit 1
    }
fi
cmake --build build-win -j "$jobs" --target velmora_zip >&2
ls build-win/velmora-*-win64.zip
