#!/usr/bin/env bash
# jubtool export: the whole demo issue in every format, wall time; and the PNG of one long
# document (157 lines) by the exporter against Debian's ansilove drawing the exported ANSI
# file of the same document, in the same run.
# usage: bench/export_bench.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build/release}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$(date +%s.%N)
"$build/tools/jubtool" export "$build/demo/JUB.EXE" "$work/out" > /dev/null
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "export of the whole demo issue, every format: %.2f s\n", e - s }'
ans=$(find "$work/out/ansi" -name '01-*.ans' -path '*guide-a*' | head -1)
"$build/bench/export_png_bench" --benchmark_format=console 2>/dev/null | grep ExportPng
runs=20
start=$(date +%s.%N)
for _ in $(seq $runs); do ansilove -b 9 -o "$work/a.png" "$ans" > /dev/null; done
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n=$runs -v f="$(basename "$ans")" \
  'BEGIN { printf "ansilove drawing %s: %.2f ms a run (%d runs, process start included)\n", f, 1000 * (e - s) / n, n }'
