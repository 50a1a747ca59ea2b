#!/usr/bin/env bash
# Builds the web site into build-web/site/ (the first build also compiles
# the libraries from their Debian sources: several minutes on two cores).
# Expects tools/install-deps.sh's velmora_install_web_deps to have run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
# Debian's emscripten finds its Node modules here; this Node does not look there by itself.
export NODE_PATH=/usr/share/nodejs
# Programs this emscripten builds would load their .wasm with Node's fetch
# when Node has one, which cannot read files: the build runs the data generator.
export NODE_OPTIONS="--no-experimental-fetch${NODE_OPTIONS:+ $NODE_OPTIONS}"
if [ ! -f build-web/build.ninja ]; then
    echo "Configuring the web build in build-web/ (fetches the libraries' Debian sources once)" >&2
    emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" >build-web.log 2>&1 || {
        cat build-web.log >&2
        exit 1
    }
    rm -f build-web.log
fi
cmake --build build-web -j "$jobs" >&2
