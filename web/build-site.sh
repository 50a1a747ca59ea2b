#!/usr/bin/env bash
# Builds the web site into build-web/site/ (the first build also compiles
# the libraries from their Debian sources: several minutes on two cores).
# The program with wasm threads, for cross-origin isolated pages, is built
# in build-web-threads/ (the libraries again, with -pthread) into the same
# site; --single-thread leaves it out (the page then plays on one thread
# everywhere).
# Expects tools/install-deps.sh's velmora_install_web_deps to have run.
#   web/build-site.sh [--single-thread]
set -euo pipefail
cd "$(dirname "$0")/.."
threads=1
case "${1:-}" in
    "") ;;
    --single-thread) threads=0 ;;
    *) echo "usage: web/build-site.sh [--single-thread]" >&2; exit 2 ;;
esac
jobs=$(nproc 2>/dev/null || echo 2)
# Debian's emscripten finds its Node modules here; this Node does not look there by itself.
export NODE_PATH=/usr/share/nodejs
# Programs this emscripten builds would load their .wasm with Node's fetch
# when Node has one, which cannot read files: the build runs the data generator.
export NODE_OPTIONS="--no-experimental-fetch${NODE_OPTIONS:+ $NODE_OPTIONS}"
configure() {
    local dir=$1; shift
    [ -f "$dir/build.ninja" ] && return
    echo "Configuring the web build in $dir/ (fetches the libraries' Debian sources once)" >&2
    emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" "$@" >"$dir.log" 2>&1 || {
        cat "$dir.log" >&2
        exit 1
    }
    rm -f "$dir.log"
}
configure build-web
if [ "$threads" = 1 ]; then
    configure build-web-threads -DVELMORA_WEB_THREADS=ON "-DVELMORA_WEB_SITE=$PWD/build-web/site"
    # Only the program: the page, its data and the size check are build-web's.
    cmake --build build-web-threads -j "$jobs" --target velmora >&2
else
    rm -f build-web/site/velmora-threads.*
fi
# Last: it measures the whole site, the threaded program's files too.
cmake --build build-web -j "$jobs" >&2
