#!/usr/bin/env bash
# The reader in a real window under Xvfb: keys sent with xdotool, the window captured and
# compared with the headless player's frame of the same moment (both scaled to 160 x 120, as
# the window shows the display at 4:3). Ends with Esc through to the exit code.
# usage: window_test.sh JUB JUBTOOL DEMO_DIR WORK_DIR
set -euo pipefail
[ -n "${JUB_XVFB:-}" ] || exec "$(dirname "$0")/../../scripts/with-xvfb" "$0" "$@"
jub=$1 jubtool=$2 demo=$3 work=$4
rm -rf "$work" && mkdir -p "$work/issue"
ln -s "$demo/JUB.EXE" "$work/issue/JUB.EXE"
cd "$work"

fail() { echo "window test: $*" >&2; exit 1; }

# The headless frames of the same moments.
cat > script.txt <<'SCRIPT'
wait 2.5
shot head_title.png
tap Space
wait 2.5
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

(cd issue && exec "$jub") > jub.log 2>&1 &
reader=$!
window=$(timeout 10 xdotool search --sync --name '^JUB$' | head -1) || fail "no window appeared"

capture() {  # NAME: the window now, next to the headless frame of the same moment
  import -window "$window" "win_$1.png"
  convert "win_$1.png" -resize '160x120!' "small_win_$1.png"
  convert "head_$1.png" -resize '160x120!' "small_head_$1.png"
  local rmse
  rmse=$( (compare -metric RMSE "small_win_$1.png" "small_head_$1.png" null: 2>&1 || true) | sed -n "s/.*(\(.*\)).*/\1/p")
  echo "$1: normalised RMSE $rmse"
  awk -v e="$rmse" 'BEGIN { exit !(e < 0.06) }' || fail "$1 differs from the headless frame (RMSE $rmse)"
}

sleep 2.5; capture title
xdotool key --window "$window" space
sleep 2.5; xdotool key --window "$window" Return
sleep 2.8; capture document
xdotool key --window "$window" Escape
sleep 1.8; capture menu
xdotool key --window "$window" Escape

# The closing document plays by itself; then the reader ends.
for _ in $(seq 600); do kill -0 "$reader" 2>/dev/null || break; sleep 0.1; done
kill -0 "$reader" 2>/dev/null && fail "the reader did not end after the closing document"
set +e
wait "$reader"
code=$?
set -e
[ "$code" -eq 0 ] || fail "exit code $code: $(cat jub.log)"
echo "window test: passed, exit code 0"
