#!/usr/bin/env bash
# The window's CPU under Xvfb, as shares of one core over 10 s each, with SDL's software
# renderer and with OpenGL: jub waiting on the main menu, holding Down through a long
# document, holding Down at the document's end and on a menu's last entry; and, in the same
# run and at the same window size, a PC emulator (Debian's dosbox) on two small DOS programs
# that this script assembles with nasm: one that busy-waits on the retrace as a menu does, one
# that scrolls text by the start address and the preset row scan as a document does.
# usage: bench/window_cpu.sh [BUILD_DIR]   (default build/release; needs dosbox, nasm, xdotool)
set -euo pipefail
[ -n "${JUB_XVFB:-}" ] || exec "$(dirname "$0")/../scripts/with-xvfb" "$0" "$@"
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/release}" && pwd)
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
seconds=10

share() {  # PID: CPU of the process over the next $seconds s, as a share of one core
  local pid=$1 t0 t1 start end
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat"); start=$(date +%s.%N)
  sleep "$seconds"
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat"); end=$(date +%s.%N)
  awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v s="$start" -v e="$end" 'BEGIN { printf "%6.1f %%", 100 * t / hz / (e - s) }'
}

keys() {  # WINDOW KEY...: one key each 0.4 s
  local w=$1
  shift
  for k in "$@"; do xdotool key --window "$w" "$k"; sleep 0.4; done
}

# "default": jub as it chooses with no SDL_RENDER_DRIVER (here, without a GPU, its own surface).
for renderer in software opengl default; do
  width=1440 height=800   # dosbox's surface output draws 720 x 400 at 2 x 2
  [ "$renderer" != software ] && width=1150 height=862
  # jub: the same window, each state reached by keys.
  driver=(env SDL_RENDER_DRIVER="$renderer"); [ "$renderer" = default ] && driver=(env)
  (cd "$build/demo" && exec "${driver[@]}" "$build/src/jub") > /dev/null 2>&1 &
  jub=$!; pids+=("$jub")
  w=$(timeout 10 xdotool search --sync --name '^JUB$' | head -1)
  xdotool windowsize "$w" "$width" "$height"
  sleep 2; keys "$w" space; sleep 2; keys "$w" space; sleep 2; keys "$w" Escape; sleep 2
  echo "$renderer, ${width} x ${height}: jub waiting on the main menu        $(share "$jub")"
  keys "$w" Down Down Down Return; sleep 1.5; keys "$w" Down Down Return; sleep 1.5; keys "$w" Return; sleep 2
  xdotool keydown --window "$w" Down
  echo "$renderer, ${width} x ${height}: jub holding Down in a 157-line document $(share "$jub")"
  sleep 6   # its end is reached by now
  echo "$renderer, ${width} x ${height}: jub holding Down at the document's end  $(share "$jub")"
  xdotool keyup --window "$w" Down
  keys "$w" Escape; sleep 2
  xdotool keydown --window "$w" Down
  sleep 3   # the menu's last entry is reached by now
  echo "$renderer, ${width} x ${height}: jub holding Down on a menu's last entry  $(share "$jub")"
  xdotool keyup --window "$w" Down
  kill "$jub"; wait "$jub" 2>/dev/null || true

  # dosbox on the two DOS programs.
  [ "$renderer" = default ] && continue
  for program in busywait scroll; do
    nasm -f bin "$here/dos/$program.asm" -o "$work/${program^^}.COM"
    output=surface; [ "$renderer" = opengl ] && output=opengl
    cat > "$work/dosbox.conf" <<CONF
[sdl]
fullscreen=false
output=$output
windowresolution=${width}x${height}
[render]
scaler=normal2x
aspect=false
[mixer]
nosound=true
[speaker]
pcspeaker=false
[cpu]
cycles=auto
CONF
    # Now and then dosbox cannot open the display just after a window closed: one more try.
    for attempt in 1 2; do
      SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" -c "mount c $work" -c "c:" -c "${program^^}.COM" > "$work/dosbox-$program.log" 2>&1 &
      box=$!; pids+=("$box")
      sleep 4
      kill -0 "$box" 2>/dev/null && break
      [ "$attempt" = 2 ] && { echo "dosbox ended early: $(tail -3 "$work/dosbox-$program.log")" >&2; exit 1; }
    done
    echo "$renderer, ${width} x ${height}: dosbox running $program.com              $(share "$box")"
    kill "$box"; wait "$box" 2>/dev/null || true
  done
done
