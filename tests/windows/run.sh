#!/usr/bin/env bash
# The Windows build under Wine: the release zip from build-win/ unpacked into
# a folder whose name has a space and non-ASCII letters, and run from there
# against the golden list and the native release build in build/.
#   tests/windows/run.sh        (after windows/build-release.sh and ./test's build/)
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
version=$(sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=$root/build-win/velmora-$version-win64.zip
native=$root/build/src/velmora
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wineserver -k 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export WINEPREFIX=$root/build-win/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
passed=0
failed=0
pass() { echo "ok   $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1${2:+: $2}"; failed=$((failed + 1)); }

# A fresh prefix is made once (some seconds), and wineserver kept up meanwhile.
wineboot -i >/dev/null 2>&1
wineserver -p 60 2>/dev/null

# The zip: exactly the release's files, the data set beside the programs.
top=velmora-$version-win64
{
    printf '%s\n' "$top/" "$top/README.txt" "$top/velmora.exe" "$top/velmora-convert.exe" "$top/licences/" \
        "$top/My Documents/" "$top/My Documents/Data/"
    for file in a1.tga a2.tga a1-large.tga a2-large.tga floor.raw floor.pal wall.raw wall.pal murmelin.xm; do
        echo "$top/My Documents/Data/$file"
    done
    for package in zlib libpng1.6 libsndfile libopenmpt libsdl2 mingw-w64-x86-64-dev gcc-mingw-w64-base; do
        echo "$top/licences/$package.txt"
    done
    [ -f LICENSE ] && echo "$top/LICENSE.txt"
} | sort >"$work/expected.txt"
unzip -Z1 "$zip" | sort >"$work/listed.txt"
if cmp -s "$work/expected.txt" "$work/listed.txt"; then
    pass "the zip holds the programs, the data set beside them, README.txt and the licences, and no DLL"
else
    fail "the zip's contents" "$(diff "$work/expected.txt" "$work/listed.txt" | grep '^[<>]' | head -5 | tr '\n' ' ')"
fi
readme_ok=1
for needle in "Q, Escape" "--headless" "--record" "ffmpeg.exe" "licences"; do
    unzip -p "$zip" "velmora-$version-win64/README.txt" | grep -qF -- "$needle" || readme_ok=0
done
unzip -p "$zip" "velmora-$version-win64/README.txt" | head -1 | grep -q $'\r$' || readme_ok=0
[ "$readme_ok" = 1 ] && pass "README.txt has the keys, the options and ffmpeg's place, in CRLF lines" ||
    fail "README.txt"

# Unpacked where names need wide characters: the data is found beside the exe.
place="$work/Zoë's demo ★"
mkdir -p "$place"
unzip -q "$zip" -d "$place"
folder="$place/velmora-$version-win64"
exe=$folder/velmora.exe
vel() { wine "$exe" "$@"; }

started=$(date +%s)
vel --headless --checksums >"$work/sums.txt" 2>"$work/sums.err"
status=$?
if [ "$status" -eq 0 ] && cmp -s "$work/sums.txt" tests/app/golden/default_data_run.txt && [ ! -s "$work/sums.err" ]; then
    pass "--headless --checksums equals the golden list byte for byte ($(($(date +%s) - started)) s)"
else
    fail "--headless --checksums" "status $status; $(diff <(head -c 2000 "$work/sums.txt") \
        <(head -c 2000 tests/app/golden/default_data_run.txt) | head -3) $(head -c 300 "$work/sums.err")"
fi

# PNG frames, into a folder whose name needs wide characters too: the
# intro's overlays, its end and the first scenes.
"$native" --headless --frames "$work/linux" --from 100 --to 180 >/dev/null 2>&1
vel --headless --frames "$work/frames ü" --from 100 --to 180 >/dev/null 2>"$work/frames.err"
status=$?
if [ "$status" -eq 0 ] && diff -r -q "$work/linux" "$work/frames ü" >/dev/null &&
    [ "$(ls "$work/linux" | wc -l)" -eq 81 ]; then
    pass "--frames writes the Linux build's PNG files, byte for byte (frames 100 to 180)"
else
    fail "--frames" "status $status; $(diff -r -q "$work/linux" "$work/frames ü" 2>&1 | head -2) $(head -c 300 "$work/frames.err")"
fi

# The soundtrack: the same samples as the Linux build's.
"$native" --audio "$work/linux.wav" --to 160 >/dev/null 2>&1
vel --audio "$work/windows ü.wav" --to 160 >/dev/null 2>"$work/audio.err"
status=$?
if [ "$status" -eq 0 ] && cmp -s "$work/linux.wav" "$work/windows ü.wav"; then
    pass "--audio writes the Linux build's WAV file (frames 0 to 160)"
else
    fail "--audio" "status $status; $(head -c 300 "$work/audio.err")"
fi

# A damaged data file: the same one warning as on Linux, and the run goes on.
damaged_case() {
    local file=$1 how=$2
    local linux_root="$work/damaged-linux" windows_root="$work/damaged ä"
    rm -rf "$linux_root" "$windows_root"
    for dir in "$linux_root" "$windows_root"; do
        mkdir -p "$dir"
        cp -r "$folder/My Documents" "$dir/"
        local target="$dir/My Documents/Data/$file"
        case $how in
        truncated) truncate -s $(($(stat -c %s "$target") / 2)) "$target" ;;
        missing) rm "$target" ;;
        esac
    done
    "$native" --headless --checksums --to 150 --root "$linux_root" >/dev/null 2>"$work/linux.err"
    vel --headless --checksums --to 150 --root "$windows_root" >/dev/null 2>"$work/windows.err"
    local status=$?
    # The same line, but for the root's own name.
    local want got
    want=$(sed "s|$linux_root|ROOT|" "$work/linux.err")
    got=$(sed "s|$(printf '%s' "$windows_root" | sed 's|/|\\\\|g')|ROOT|; s|$windows_root|ROOT|" "$work/windows.err")
    if [ "$status" -eq 0 ] && [ "$(wc -l <"$work/windows.err")" -eq 1 ] && [ "$got" = "$want" ]; then
        pass "a $how $file gives the one warning the Linux build gives, and plays on"
    else
        fail "a $how $file" "status $status; Linux: $want; Windows: $got"
    fi
}
damaged_case a1.tga truncated
damaged_case murmelin.xm missing

# --record without an ffmpeg.exe: one line that says where to put one.
PATH=/usr/bin:/bin vel --record "$work/demo.mp4" >/dev/null 2>"$work/record.err"
status=$?
if [ "$status" -eq 2 ] && [ "$(wc -l <"$work/record.err")" -eq 1 ] && grep -q 'ffmpeg.exe' "$work/record.err"; then
    pass "--record without ffmpeg.exe says so in one line (status 2)"
else
    fail "--record without ffmpeg.exe" "status $status; $(head -c 300 "$work/record.err")"
fi

# A window on a real X server: it opens, shows the demo, and Q ends it with status 0.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
export DISPLAY=$display
vel --window --mute >"$work/window.out" 2>"$work/window.err" &
player=$!
window=""
for _ in $(seq 1 60); do
    window=$(xdotool search --name '^velmora' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.5
done
shown=0
if [ -n "$window" ]; then
    sleep 10  # into the intro's overlays
    # The screen's pixels (the dump's tail, past its header) are not all black.
    xwd -root -silent >"$work/screen.xwd" 2>/dev/null
    lit=$(tail -c 3000000 "$work/screen.xwd" | tr -d '\000' | wc -c)
    [ "$lit" -gt 10000 ] && shown=1
    # No window manager: focus it ourselves, then type as a user would.
    xdotool windowfocus --sync "$window" key q 2>/dev/null
fi
for _ in $(seq 1 40); do kill -0 "$player" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$player" 2>/dev/null; then
    kill "$player"
    status=killed
else
    wait "$player"
    status=$?
fi
if [ -n "$window" ] && [ "$shown" = 1 ] && [ "$status" = 0 ]; then
    pass "a window opens under Xvfb, shows the demo, and Q quits with status 0"
else
    fail "the window" "window '${window}', picture shown $shown, status $status; $(head -c 300 "$work/window.err")"
fi

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
