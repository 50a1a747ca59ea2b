#!/usr/bin/env bash
# Writes a small seed corpus per fuzz target into OUT/<target>/, from the
# default data set that the release build generates (DATA) and a few
# hand-made inputs. Usage: make_seeds.sh DATA OUT
set -euo pipefail
data=$1 out=$2
mkdir -p "$out"/{fuzz_overlay,fuzz_texture,fuzz_converter,fuzz_module_header,fuzz_command_line}

# 18-byte TGA header: uncompressed true colour, WIDTH x HEIGHT, 16 bits.
tga_header() {
    printf '\0\0\2\0\0\0\0\0\0\0\0\0'
    printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8)))"
    printf "\\x$(printf %02x $(($2 & 255)))\\x$(printf %02x $(($2 >> 8)))"
    printf '\x10\0'
}

cp "$data/a1.tga" "$data/a2.tga" "$out/fuzz_overlay/"
head -c 1000 "$data/a1.tga" >"$out/fuzz_overlay/short.tga"

# The texture target reads a 2-byte map length first.
{ printf '\0\x10'; cat "$data/floor.raw" "$data/floor.pal"; } >"$out/fuzz_texture/floor"
{ printf '\0\x10'; cat "$data/wall.raw" "$data/wall.pal"; } >"$out/fuzz_texture/wall"

{ tga_header 64 64; cat "$data/floor.raw" "$data/wall.raw"; } >"$out/fuzz_converter/mixed.tga"
{ tga_header 64 64; head -c 8192 "$data/a1.tga"; } >"$out/fuzz_converter/overlay-part.tga"

# Enough of the module for its patterns and first instruments; a short
# input keeps the runs fast.
head -c 32768 "$data/murmelin.xm" >"$out/fuzz_module_header/head.xm"
head -c 400 "$data/murmelin.xm" >"$out/fuzz_module_header/header.xm"

printf -- '--headless\0--checksums\0--exit-after\0150' >"$out/fuzz_command_line/headless"
printf -- '--window\0--scale=2\0--root\0/tmp\0--mute' >"$out/fuzz_command_line/window"
printf -- '--frames\0out\0--verbose\0--exit-after=0' >"$out/fuzz_command_line/frames"
