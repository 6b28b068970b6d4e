#!/usr/bin/env bash
# CPU time of the reader over 10 s of wall time while it waits on the main menu in a window
# under Xvfb, as a share of one core. Aim: below 2 %.
# usage: bench/menu_cpu.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
[ -n "${JUB_XVFB:-}" ] || exec "$(dirname "$0")/../scripts/with-xvfb" "$0" "$@"
build=$(cd "${1:-$(dirname "$0")/../build/release}" && pwd)
trap 'kill ${reader:-} 2>/dev/null || true' EXIT
(cd "$build/demo" && exec "$build/src/jub") > /dev/null 2>&1 &
reader=$!
window=$(timeout 10 xdotool search --sync --name '^JUB$' | head -1)
sleep 2; xdotool key --window "$window" space
sleep 2.5; xdotool key --window "$window" space
sleep 2.8; xdotool key --window "$window" Escape
sleep 3
ticks() { awk '{print $14 + $15}' "/proc/$reader/stat"; }
t0=$(ticks); start=$(date +%s.%N)
sleep 10
t1=$(ticks); end=$(date +%s.%N)
awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v s="$start" -v e="$end" \
  'BEGIN { printf "jub on the main menu: %.2f %% of one core over %.1f s\n", 100 * t / hz / (e - s), e - s }'
