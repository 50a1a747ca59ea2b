#!/usr/bin/env bash
# Times the whole-demo recordings and measures how sharp they are: for each
# container and quality, the wall-clock time to the finished file as a
# fraction of the demo's 76.191 s, the CPU time of velmora and ffmpeg
# together, the file size, and the luma SSIM (min and mean) of every decoded
# frame against the exact frame enlarged the same way (display lines 30 to
# 205, 6 times, nearest neighbour, centred in 1920 x 1080).
#   tools/record-bench.sh [BUILD_DIR] [FORMAT:QUALITY ...]
#   tools/record-bench.sh build mp4:good webm:good        (the default)
#   tools/record-bench.sh build mp4:fast mp4:good mp4:best webm:fast webm:good
# Wall time depends on what else the machine runs: the load average is
# printed first; compare runs on an idle machine.
set -euo pipefail
build=${1:-build}
shift || true
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(mp4:good webm:good)
velmora=$(realpath "$build/src/velmora")
[ -x "$velmora" ] || { echo "record-bench: no $build/src/velmora; build first" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "record-bench: ffmpeg is needed (tools/install-deps.sh)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/record-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
echo "exact frames: $velmora --headless --frames"
"$velmora" --headless --frames "$work/frames" >/dev/null

printf '%-6s %-5s %8s %8s %8s %9s %10s %10s\n' format quality wall "x demo" cpu size "SSIM min" "SSIM mean"
for run in "${runs[@]}"; do
    format=${run%%:*} quality=${run#*:}
    out="$work/demo.$format"
    # bash's own timer: wall, then the CPU of velmora and the ffmpeg it waited for.
    TIMEFORMAT='%R %U %S'
    { time "$velmora" --record "$out" --quality "$quality" 2>"$work/log" ||
        { cat "$work/log" >&2; exit 1; }; } 2>"$work/time"
    read -r wall user sys <"$work/time"
    # The reference: every presented frame enlarged exactly; the video
    # repeats the last one for its second step, and so does the comparison.
    ffmpeg -v error -i "$out" -framerate 1 -i "$work/frames/frame-%04d.png" -lavfi \
        "[0:v]format=yuv444p,settb=1,setpts=N[a];[1:v]crop=320:176:0:30,scale=w=1920:h=1056:flags=neighbor:out_color_matrix=bt709:out_range=tv,format=yuv444p,pad=1920:1080:0:12:color=black,settb=1,setpts=N[b];[a][b]ssim=stats_file=$work/ssim.log" \
        -f null -
    read -r frames min mean < <(awk '{ split($2, y, ":"); v = y[2] + 0; n++; s += v; if (n == 1 || v < m) m = v }
                                     END { printf "%d %.4f %.4f\n", n, m, s / n }' "$work/ssim.log")
    size=$(stat -c %s "$out")
    awk -v f="$format" -v q="$quality" -v w="$wall" -v u="$user" -v s="$sys" -v b="$size" -v lo="$min" \
        -v av="$mean" -v n="$frames" 'BEGIN { printf "%-6s %-5s %7.1fs %7.2fx %7.1fs %7.1fMB %10s %10s   (%d frames)\n",
                                                     f, q, w, w / 76.191, u + s, b / 1e6, lo, av, n }'
done
