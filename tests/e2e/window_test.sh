#!/usr/bin/env bash
# The reader in a real window under Xvfb (no window manager): keys sent with xdotool, the
# window captured and compared with the headless player's frame of the same moment. With F12
# (exact pixels) the first window, 720 x 540, shows the frame at 1:1, which must match pixel for
# pixel; at 4:3, windowed and through F11 fullscreen, both are scaled to 160 x 120 and compared.
# Ends with Esc through to the exit code. Each comparison is made once the window shows what it
# should: it is tried again every fifth of a second until it holds (a screen that fades in is
# up sooner or later, however busy the machine), within a bound on a hang of 60 s.
# usage: window_test.sh JUB JUBTOOL DEMO_DIR WORK_DIR
set -euo pipefail
[ -n "${JUB_XVFB:-}" ] || exec "$(dirname "$0")/../../scripts/with-xvfb" "$0" "$@"
jub=$1 jubtool=$2 demo=$3 work=$4
rm -rf "$work" && mkdir -p "$work/issue"
ln -s "$demo/JUB.EXE" "$work/issue/JUB.EXE"
cd "$work"
export XDG_STATE_HOME=$work/state  # where jub keeps the place left

fail() { echo "window test: $*" >&2; exit 1; }

# The headless frames of the same moments.
cat > script.txt <<'SCRIPT'
wait 2.5
shot head_title.png
tap Space
wait 2.5
shot head_issue.png
tap Enter
wait 2.8
shot head_document.png
tap Esc
wait 1.8
shot head_menu.png
tap Esc
SCRIPT
"$jubtool" play --issue issue/JUB.EXE script.txt > play.log || fail "the headless player failed: $(cat play.log)"

cleanup() { [ -n "${reader:-}" ] && kill "$reader" 2>/dev/null || true; }
trap cleanup EXIT

# The issue by its path, from another folder; the window's title names the file.
"$jub" issue/JUB.EXE > jub.log 2>&1 &
reader=$!
window=$(timeout 10 xdotool search --sync --name 'JUB$' | head -1) || fail "no window appeared"
[ "$(xdotool getwindowname "$window")" = "JUB.EXE — JUB" ] || fail "the window is called $(xdotool getwindowname "$window")"

# The checks: each says why it does not hold (in $why) and returns 1.
why=""
exact() {  # NAME WIDTH HEIGHT X Y [FACTOR]: the window's box equals the headless frame, each
           # of its pixels FACTOR x FACTOR (default 1) times, exactly
  local k=${6:-1} differing
  import -window "$window" "win_exact_$1.png" 2>/dev/null || { why="$1: the window could not be captured"; return 1; }
  convert "win_exact_$1.png" -crop "$2x$3+$4+$5" +repage "box_$1.png"
  convert "head_$1.png" -scale "$((100 * k))%" "head_$1_$k.png"
  differing=$( (compare -metric AE "box_$1.png" "head_$1_$k.png" null: 2>&1 || true) | cut -d' ' -f1)
  why="$1 at $k:1 differs from the headless frame in $differing pixels"
  [ "$differing" = 0 ] && echo "$1 at $k:1: $differing pixels differ"
}

geometry() {  # WIDTH HEIGHT: the X window has this size
  local size
  size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
  why="the window is $size, not $1x$2"
  [ "$size" = "$1x$2" ]
}

capture() {  # NAME [CROP]: the window now (or its CROP), next to the headless frame of the same moment
  import -window "$window" "win_$1.png" 2>/dev/null || { why="$1: the window could not be captured"; return 1; }
  convert "win_$1.png" ${2:+-crop "$2" +repage} -resize '160x120!' "small_win_$1.png"
  convert "head_$1.png" -resize '160x120!' "small_head_$1.png"
  local rmse
  rmse=$( (compare -metric RMSE "small_win_$1.png" "small_head_$1.png" null: 2>&1 || true) | sed -n "s/.*(\(.*\)).*/\1/p")
  why="$1 differs from the headless frame (RMSE $rmse)"
  awk -v e="$rmse" 'BEGIN { exit !(e < 0.06) }' && echo "$1: normalised RMSE $rmse"
}

holds() {  # CHECK ARGS...: waits until the check holds, 60 s at the most
  local tries
  for ((tries = 0; tries < 300; tries++)); do
    "$@" && return 0
    sleep 0.2
  done
  fail "$why"
}

holds geometry 720 540
holds capture title
xdotool key --window "$window" F12
holds exact title 640 480 40 30
xdotool key --window "$window" space

# Fullscreen without a window manager, exact pixels still on: the window covers the
# 1280 x 1024 screen and the picture shows at 2:1; F11 again brings back the window as it was.
holds exact issue 640 480 40 30
xdotool key --window "$window" F11
holds geometry 1280 1024
holds exact issue 1280 960 0 32 2
xdotool key --window "$window" F11
holds geometry 720 540
xdotool key --window "$window" Return
holds exact document 720 400 0 70
xdotool key --window "$window" F12

# Fullscreen, smooth: the 4:3 box is 1280 x 960 between black bars.
xdotool key --window "$window" F11
holds geometry 1280 1024
holds capture document 1280x960+0+32
bars=$(convert "win_document.png" -crop 1280x32+0+0 +repage -format '%[fx:maxima]' info:)
[ "$bars" = 0 ] || fail "the bar above the fullscreen box is not black"
xdotool key --window "$window" F11
holds geometry 720 540
xdotool key --window "$window" Escape
holds capture menu
xdotool key --window "$window" Escape

# The closing document plays by itself; then the reader ends.
for _ in $(seq 600); do kill -0 "$reader" 2>/dev/null || break; sleep 0.1; done
kill -0 "$reader" 2>/dev/null && fail "the reader did not end after the closing document"
set +e
wait "$reader"
code=$?
set -e
[ "$code" -eq 0 ] || fail "exit code $code: $(cat jub.log)"

# Opened at a place: the window shows it as the player does after the same walk.
printf 'open 02-reviews/03-sixteen-inks@40\nwait 3\nshot head_place.png\n' > place.txt
"$jubtool" play --issue issue/JUB.EXE place.txt > place.log || [ $? -eq 3 ] || fail "the headless player failed at the place"
(cd issue && exec "$jub" 02-reviews/03-sixteen-inks@40) > jub.log 2>&1 &
reader=$!
window=$(timeout 10 xdotool search --sync --name 'JUB$' | head -1) || fail "no window appeared for the place"
xdotool key --window "$window" F12
holds exact place 720 400 0 70
# Leaving with Ctrl+Q keeps the place; --continue opens there again, as the player shows it.
xdotool key --window "$window" ctrl+q 2>/dev/null || true  # (the window may be gone before the key comes up)
wait "$reader" || fail "Ctrl+Q: exit code $?"
grep -q "	02-reviews/03-sixteen-inks@40$" state/jub/places || fail "the place was not kept: $(cat state/jub/places 2>&1)"
"$jub" --continue issue/JUB.EXE > jub.log 2>&1 &
reader=$!
window=$(timeout 10 xdotool search --sync --name 'JUB$' | head -1) || fail "no window appeared to continue in"
xdotool key --window "$window" F12
holds exact place 720 400 0 70
kill "$reader"
wait "$reader" 2>/dev/null || true

# Launched with no terminal to read its words (as from the desktop) on a file that is no issue:
# the sentence stands in a message box too, until it is dismissed; then exit 1.
printf 'not an issue' > notissue.exe
"$jub" notissue.exe > box.log 2>&1 &
reader=$!
box=""
for _ in $(seq 300); do  # (xdotool's search passes the message box by: its window has no WM_STATE)
  box=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "JUB": .*/\1/p' | head -1)
  [ -n "$box" ] && break
  kill -0 "$reader" 2>/dev/null || break
  sleep 0.2
done
[ -n "$box" ] || fail "no message box appeared: $(cat box.log)"
xdotool key --window "$box" Return 2>/dev/null
set +e
wait "$reader"
code=$?
set -e
reader=""
[ "$code" -eq 1 ] && grep -q "jub: the issue file notissue.exe is 12 bytes long, too short to be an issue" box.log ||
  fail "the message box's reader: exit $code, $(cat box.log)"
echo "window test: passed, exit code 0"
