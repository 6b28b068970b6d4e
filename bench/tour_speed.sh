#!/usr/bin/env bash
# jubtool play on the full tour of the demo issue: virtual seconds per wall second. Aim: above 100.
# usage: bench/tour_speed.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/release}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
start=$(date +%s.%N)
result=$("$build/tools/jubtool" play --issue "$build/demo/JUB.EXE" "$here/../tests/tour.txt" | tail -1)
end=$(date +%s.%N)
virtual=$(echo "$result" | sed -n 's/exit 0 after \([0-9.]*\) s/\1/p')
[ -n "$virtual" ] || { echo "tour failed: $result" >&2; exit 1; }
awk -v v="$virtual" -v s="$start" -v e="$end" \
  'BEGIN { printf "full tour: %.1f virtual s in %.2f wall s: %.0f times real time\n", v, e - s, v / (e - s) }'
