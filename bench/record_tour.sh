#!/usr/bin/env bash
# jubtool record --tour of the demo issue with each codec: wall time against the video's
# duration (times real time), peak resident memory, and megabytes a minute of video. The
# tour's emulation alone is `jubtool play` of the same script; `master` is --master (each frame
# at the display's own size, whatever SIZE).
# usage: bench/record_tour.sh [BUILD_DIR] [SIZE]   (default build/release, 1440x1080)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/release}" && pwd)
size=${2:-1440x1080}
jubtool=$build/tools/jubtool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$jubtool" record --issue "$build/demo/JUB.EXE" --tour --print-script > tour.txt
start=$(date +%s.%N)
"$jubtool" play --issue "$build/demo/JUB.EXE" tour.txt > /dev/null
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "emulation alone (play): %.1f s\n", e - s }'
for codec in lossless h264 av1 master; do
  ext=mov; [ "$codec" = lossless ] || [ "$codec" = master ] || ext=mp4
  args=(--codec "$codec" --size "$size"); [ "$codec" = master ] && args=(--master)
  if ! line=$(/usr/bin/time -f "peak %M" -o time.txt "$jubtool" record --issue "$build/demo/JUB.EXE" tour.txt "tour.$ext" "${args[@]}" --force 2>err.txt | tail -1) || [ -z "$line" ]; then
    echo "$codec: $(tail -1 err.txt)"  # a size that does not fit the memory is refused
    continue
  fi
  bytes=$(stat -c %s "tour.$ext")
  echo "$codec: $line" | sed 's/^\([^:]*\): recorded [^:]*: /\1: /'
  seconds=$(echo "$line" | sed -n 's/.* \([0-9.]*\) s of video.*/\1/p')
  awk -v b="$bytes" -v s="$seconds" -v k="$(sed -n 's/^peak //p' time.txt)" 'BEGIN { printf "  %.1f MB a minute of video, %.0f MB resident at the peak\n", b / 1e6 / (s / 60), k / 1024 }'
  rm -f "tour.$ext"
done
