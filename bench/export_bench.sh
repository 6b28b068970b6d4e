#!/usr/bin/env bash
# jubtool export: the whole demo issue in every format, wall time; the bytes of the document and
# menu PNGs as written (indexed) against the same pixels as 24-bit RGB; the web font's build
# (fontTools); and the PNG of one long document (157 lines) by the exporter against Debian's
# ansilove drawing the exported ANSI file of the same document, in the same run.
# usage: bench/export_bench.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build/release}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$(date +%s.%N)
"$build/tools/jubtool" export "$build/demo/JUB.EXE" "$work/out" > /dev/null
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "export of the whole demo issue, every format: %.2f s\n", e - s }'
indexed=$(find "$work/out/png" -name '*.png' ! -name 'picture-*' -printf '%s\n' | awk '{ n += $1 } END { print n }')
count=$(find "$work/out/png" -name '*.png' ! -name 'picture-*' | wc -l)
rgb=0
while IFS= read -r png; do
  convert "$png" -define png:color-type=2 "$work/rgb.png"
  rgb=$((rgb + $(stat -c %s "$work/rgb.png")))
done < <(find "$work/out/png" -name '*.png' ! -name 'picture-*')
echo "document and menu PNGs ($count): $indexed bytes indexed, $rgb bytes as 24-bit RGB of the same pixels"
start=$(date +%s.%N)
/usr/bin/python3 "$(dirname "$0")/../tools/webfont/webfont.py" "$build/tools/glyphs.txt" "$work/font.woff2" "$work/font.cpp"
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v b="$(stat -c %s "$work/font.woff2")" \
  'BEGIN { printf "the web font from the glyphs with fontTools: %.2f s, %d bytes of WOFF2\n", e - s, b }'
ans=$(find "$work/out/ansi" -name '01-*.ans' -path '*guide-a*' | head -1)
"$build/bench/export_png_bench" --benchmark_format=console 2>/dev/null | grep ExportPng
runs=20
start=$(date +%s.%N)
for _ in $(seq $runs); do ansilove -b 9 -o "$work/a.png" "$ans" > /dev/null; done
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n=$runs -v f="$(basename "$ans")" \
  'BEGIN { printf "ansilove drawing %s: %.2f ms a run (%d runs, process start included)\n", f, 1000 * (e - s) / n, n }'
